// Every file the client reads on the road from launch to a wallet payment, damaged as a
// phone's storage or a hand-made bundle leaves it, and the client launched again on it:
// no crash, no hang, a log line naming the file, the damaged bytes still there (in place
// or kept aside) unless the file is a cache, and the road going as far as the file lets
// it, with the player or the game told where it cannot.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "aggregation/core/SDKCooperater.h"
#include "app/BaseSDK.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "sim/harness/SimServer.h"
#include "sim/wallet/WalletApp.h"
#include "tests/e2e/RoadFixture.h"
#include "tests/support/BundleFiles.h"

namespace {

namespace fs = std::filesystem;
using sim::SimWorld;

enum class Damage { Truncated, Garbage, Empty, Directory, Unreadable };
constexpr Damage kDamages[] = {Damage::Truncated, Damage::Garbage, Damage::Empty, Damage::Directory,
                               Damage::Unreadable};

const char* damageName(Damage d) {
  switch (d) {
    case Damage::Truncated: return "Truncated";
    case Damage::Garbage: return "Garbage";
    case Damage::Empty: return "Empty";
    case Damage::Directory: return "Directory";
    case Damage::Unreadable: return "Unreadable";
  }
  return "";
}

constexpr unsigned bit(Damage d) { return 1u << static_cast<unsigned>(d); }
constexpr unsigned kEveryDamage = 0x1f;

// How far the road goes with the file damaged.
enum class Road {
  Plays,         // into the game, and a wallet payment the game hears as paid
  PaymentFails,  // into the game; the wallet payment ends in a failure the game hears
  LoginRefused,  // the login window stays, telling the player the server failed
  PlayerIsTold,  // the publisher configuration is named to the player, and the login loop waits
  Unverified,    // into the game on the channel's word alone: no API server is reached
};

struct Where {
  fs::path bundle, container, device;
};

struct FileRow {
  const char* name;
  bool onDevice;  // written by the client on an earlier launch (else: shipped in the bundle)
  std::function<fs::path(const Where&)> path;
  Road road;
  bool cache = false;             // its damaged bytes may be dropped
  unsigned named = kEveryDamage;  // the damages after which the log names the file
  // The API servers speak TLS with a certificate of their own authority, which the bundle
  // ships as "ca.pem" and names as trusted.
  bool tls = false;
  bool namedOnce = false;  // read once per launch, so named in one line
};

// Only what a store or a bundle needs to be found: the cache's entry name is a hash.
fs::path firstEntryOf(const fs::path& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) return entry.path();
  return {};
}

const FileRow kFiles[] = {
    {"InfoPlist", false, [](const Where& w) { return w.bundle / "Info.plist"; }, Road::PaymentFails},
    {"TesselChannelCfg", false, [](const Where& w) { return w.bundle / "tesselChannel.cfg"; }, Road::Plays},
    {"TesselPluginsCfg", false, [](const Where& w) { return w.bundle / "tesselPlugins.cfg"; }, Road::Plays},
    {"ServersPlist", false, [](const Where& w) { return w.bundle / "servers.plist"; }, Road::LoginRefused},
    {"CorvSuperSDKPlist", false, [](const Where& w) { return w.bundle / "CorvSuperSDK.plist"; }, Road::PlayerIsTold},
    {"WCPlist", false, [](const Where& w) { return w.bundle / "WC.plist"; }, Road::PaymentFails},
    {"OrvipayPlist", false, [](const Where& w) { return w.bundle / "orvipay.plist"; }, Road::Plays},
    {"WCCodecKeysPlist", false, [](const Where& w) { return w.bundle / "WCCodecKeys.plist"; }, Road::LoginRefused},
    {"Keychain", true, [](const Where& w) { return w.device / "keychain" / "keychain.json"; }, Road::Plays},
    {"Pasteboards", true, [](const Where& w) { return w.device / "pasteboards" / "pasteboards.json"; }, Road::Plays},
    {"DeviceIdentity", true, [](const Where& w) { return w.device / "device" / "identity.json"; }, Road::Plays},
    {"IdentifierStore", true, [](const Where& w) { return w.container / "Documents" / ".OVSystemConfig" / "Borin"; },
     Road::Plays},
    {"Preferences", true,
     [](const Where& w) { return w.container / "Library" / "Preferences" / "com.corv.game.plist"; }, Road::Plays},
    // Read on this road only when a call repeats, which none does: no crash and no loss.
    {"GatewayReplyCache", true,
     [](const Where& w) { return firstEntryOf(w.container / "Library" / "Caches" / "RPC.db"); }, Road::Plays, true, 0},
    // The database reads an empty file as an empty database, and a cut one only where
    // the missing pages are asked for.
    {"ImageCache", true,
     [](const Where& w) { return w.container / "Library" / "Caches" / "ImageCache" / "images.sqlite"; }, Road::Plays,
     true, bit(Damage::Garbage) | bit(Damage::Directory) | bit(Damage::Unreadable)},
    // Refused, it leaves the API servers strangers, as if every one were down.
    {.name = "TrustedCAPem",
     .onDevice = false,
     .path = [](const Where& w) { return w.bundle / "ca.pem"; },
     .road = Road::Unverified,
     .tls = true,
     .namedOnce = true},
};

void PrintTo(const FileRow& row, std::ostream* out) { *out << row.name; }

class DamagedFileRoadTest : public e2etest::RoadFixture,
                            public ::testing::WithParamInterface<std::tuple<FileRow, Damage>> {
 protected:
  DamagedFileRoadTest() : RoadFixture({.tls = std::get<0>(GetParam()).tls}) {}

  // The bundle ships the servers' authority and names it, by a path in the bundle.
  void shipTheTrustedCA() {
    const fs::path bundle = process.bundleDir();
    fs::copy_file(sim::SimServer::caBundlePath(), bundle / "ca.pem", fs::copy_options::overwrite_existing);
    auto servers = platform::PropertyList::readFile(bundle / "servers.plist");
    ASSERT_TRUE(servers.ok());
    servers->set("tessel.certificates", "ca.pem");
    corvtest::writePlist(bundle / "servers.plist", *servers);
  }

  // Into the game: a remembered player only picks a sub-account.
  void enterTheGame() {
    ASSERT_TRUE(waitFor([&] { return loginWindowOpen(); })) << driver.describe();
    if (waitFor([&] { return driver.exists(SimWorld::kFirstSub); }, 5))
      pick(SimWorld::kFirstSub);
    else
      ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(waitFor([&] { return gameShown(); })) << driver.describe();
    pass(3);  // the payment SDK takes an order two seconds after the last
  }

  // A wallet payment from the game page; the error the game heard.
  platform::Value payInTheWallet() {
    sim::WalletApp wallet(platform::Process::current());
    wallet.setScript({.outcome = sim::WalletApp::Outcome::Paid});
    openPayScreen();
    if (HasFatalFailure()) return {};
    driver.tap(SimWorld::kWalletWay);
    driver.settle();
    driver.tap(driver.findById("payBtn"));
    waitFor([&] { return driver.exists("返回游戏") || !heardAs(aggregation::kTesselTPNotiRecharge).empty(); });
    if (driver.exists("返回游戏")) driver.tap("返回游戏");
    EXPECT_TRUE(waitFor([&] { return heardAs(aggregation::kTesselTPNotiRecharge).size() == 1; }))
        << "the game hears how its payment ended";
    auto results = heardAs(aggregation::kTesselTPNotiRecharge);
    return results.empty() ? platform::Value() : results[0]["error"];
  }

  // The player's password login, up to the tap.
  void tapLogin() {
    ASSERT_TRUE(waitFor([&] { return loginWindowOpen(); })) << driver.describe();
    driver.settle();
    if (!driver.exists(platform::Query::identifier("password"))) driver.tap("密码登录");
    driver.find<platform::TextField>(platform::Query::identifier("name"))->setText(SimWorld::kPlayer);
    driver.find<platform::TextField>(platform::Query::identifier("password"))->setText(SimWorld::kPassword);
    auto agree = driver.find<platform::Button>(platform::Query::identifier("agree"));
    if (!agree->isSelected()) driver.tap(agree);
    driver.tap(driver.findById("login"));
  }

  void playTheRoad(Road road) {
    launch();
    switch (road) {
      case Road::Plays:
        ASSERT_NO_FATAL_FAILURE(enterTheGame());
        EXPECT_EQ(payInTheWallet(), platform::Value(0));
        break;
      case Road::PaymentFails: {
        ASSERT_NO_FATAL_FAILURE(enterTheGame());
        platform::Value error = payInTheWallet();
        EXPECT_TRUE(error.isNumber() && error != platform::Value(0)) << error.description();
        break;
      }
      case Road::LoginRefused:
        ASSERT_NO_FATAL_FAILURE(tapLogin());
        EXPECT_TRUE(waitFor([&] { return driver.exists("服务器错误"); }, 10)) << driver.describe();
        pass(10);
        EXPECT_TRUE(loginWindowOpen());
        EXPECT_TRUE(world.aggregation().logins().empty());
        break;
      case Road::Unverified:
        ASSERT_NO_FATAL_FAILURE(enterTheGame());
        EXPECT_TRUE(world.aggregation().calls(sim::AggregationSim::kInitPath).empty());
        EXPECT_TRUE(world.aggregation().logins().empty());
        EXPECT_EQ(world.publisher().calls(sim::PublisherSim::kLoginPath).size(), 1u);
        break;
      case Road::PlayerIsTold: {
        ASSERT_NO_FATAL_FAILURE(logIn());
        ASSERT_TRUE(waitFor([&] { return driver.exists(app::BaseSDK::kUnusableConfigurationMessage); }))
            << driver.describe();
        const std::size_t verified = world.aggregation().logins().size();
        pass(30);
        EXPECT_FALSE(loginWindowOpen()) << "the loop waits with the player told";
        EXPECT_EQ(world.aggregation().logins().size(), verified);
        EXPECT_TRUE(world.publisher().calls(sim::PublisherSim::kLoginPath).empty());
        break;
      }
    }
  }
};

// Leaves the damage at `file`, from its undamaged bytes; the bytes it wrote, if any.
std::string damage(const fs::path& file, Damage how, const std::string& bytes) {
  fs::remove(file);
  std::string written;
  switch (how) {
    case Damage::Truncated: written = bytes.substr(0, bytes.size() / 2); break;
    case Damage::Garbage: written = std::string("\0\xff not what belongs here\n", 25); break;
    case Damage::Empty: break;
    case Damage::Directory: fs::create_directories(file / "inside"); return written;
    case Damage::Unreadable:
      // Permissions do not bind the superuser; a link to itself can be opened by no one.
      if (::geteuid() == 0) {
        fs::create_symlink(file.filename(), file);
      } else {
        std::ofstream(file, std::ios::binary) << bytes;
        fs::permissions(file, fs::perms::none);
      }
      return written;
  }
  std::ofstream(file, std::ios::binary) << written;
  return written;
}

// The damaged thing is still at `file`, or kept beside it under a "damaged" name.
bool damageKept(const fs::path& file, Damage how, const std::string& written) {
  std::vector<fs::path> candidates{file};
  for (fs::path& copy : corvtest::damagedCopiesOf(file)) candidates.push_back(std::move(copy));
  std::error_code ec;
  for (const fs::path& at : candidates) {
    auto status = fs::symlink_status(at, ec);
    switch (how) {
      case Damage::Directory:
        if (fs::is_directory(status) && fs::exists(at / "inside", ec)) return true;
        break;
      case Damage::Unreadable:
        if (fs::is_symlink(status) ||
            (fs::is_regular_file(status) && (status.permissions() & fs::perms::all) == fs::perms::none))
          return true;
        break;
      default:
        if (fs::is_regular_file(status)) {
          auto now = platform::readWholeFile(at);
          if (now.ok() && platform::toString(*now) == written) return true;
        }
        break;
    }
  }
  return false;
}

TEST_P(DamagedFileRoadTest, NoCrashNoHangTheFileNamedNothingLostAndTheRoadGoesOn) {
  const auto& [row, how] = GetParam();
  const Where where{process.bundleDir(), process.process().containerDir(), process.deviceRoot() / "device"};
  if (row.tls) {
    ASSERT_NO_FATAL_FAILURE(shipTheTrustedCA());
  }
  // A file the client writes exists once it has played the road.
  if (row.onDevice) {
    ASSERT_NO_FATAL_FAILURE(playTheRoad(Road::Plays));
  }
  const fs::path file = row.path(where);
  ASSERT_FALSE(file.empty()) << row.name;
  auto bytes = platform::readWholeFile(file);
  ASSERT_TRUE(bytes.ok()) << file;

  platform::LogCapture log;
  std::string written;
  relaunchProcess([&] { written = damage(file, how, platform::toString(*bytes)); });
  ASSERT_NO_FATAL_FAILURE(playTheRoad(row.road));

  if (row.named & bit(how)) {
    EXPECT_TRUE(log.contains(file.filename().string())) << "the log names " << file;
    if (row.namedOnce) {
      EXPECT_EQ(log.count(file.filename().string()), 1u) << "one line names " << file << ", not one per request";
    }
  }
  if (!row.cache) {
    EXPECT_TRUE(damageKept(file, how, written)) << "what stood at " << file << " is still there";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileRoadTest,
                         ::testing::Combine(::testing::ValuesIn(kFiles), ::testing::ValuesIn(kDamages)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + damageName(std::get<1>(info.param));
                         });

}  // namespace
