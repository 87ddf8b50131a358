#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "aggregation/core/SDKCooperater.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "sim/wallet/WalletApp.h"
#include "tests/e2e/RoadFixture.h"

namespace {

namespace fs = std::filesystem;

enum class Damage { Truncated, Garbage, Empty, Directory, Unreadable };
const char* nameOf(Damage d) {
  switch (d) {
    case Damage::Truncated: return "Truncated";
    case Damage::Garbage: return "Garbage";
    case Damage::Empty: return "Empty";
    case Damage::Directory: return "Directory";
    case Damage::Unreadable: return "Unreadable";
  }
  return "";
}

struct FileRow {
  const char* name;
  bool onDevice;
  std::function<fs::path(const fs::path& bundle, const fs::path& container, const fs::path& root)> where;
};

const FileRow kFiles[] = {
    {"InfoPlist", false, [](auto& b, auto&, auto&) { return b / "Info.plist"; }},
    {"TesselChannelCfg", false, [](auto& b, auto&, auto&) { return b / "tesselChannel.cfg"; }},
    {"TesselPluginsCfg", false, [](auto& b, auto&, auto&) { return b / "tesselPlugins.cfg"; }},
    {"ServersPlist", false, [](auto& b, auto&, auto&) { return b / "servers.plist"; }},
    {"CorvSuperSDKPlist", false, [](auto& b, auto&, auto&) { return b / "CorvSuperSDK.plist"; }},
    {"WCPlist", false, [](auto& b, auto&, auto&) { return b / "WC.plist"; }},
    {"OrvipayPlist", false, [](auto& b, auto&, auto&) { return b / "orvipay.plist"; }},
    {"WCCodecKeysPlist", false, [](auto& b, auto&, auto&) { return b / "WCCodecKeys.plist"; }},
    {"Keychain", true, [](auto&, auto&, auto& r) { return r / "keychain" / "keychain.json"; }},
    {"Pasteboards", true, [](auto&, auto&, auto& r) { return r / "pasteboards" / "pasteboards.json"; }},
    {"Identity", true, [](auto&, auto&, auto& r) { return r / "device" / "identity.json"; }},
    {"Borin", true, [](auto&, auto& c, auto&) { return c / "Documents" / ".OVSystemConfig" / "Borin"; }},
    {"Preferences", true, [](auto&, auto& c, auto&) { return c / "Library" / "Preferences" / "com.corv.game.plist"; }},
    {"RpcCache", true, [](auto&, auto& c, auto&) {
       for (auto& e : fs::directory_iterator(c / "Library" / "Caches" / "RPC.db")) return e.path();
       return fs::path();
     }},
    {"ImageCache", true, [](auto&, auto& c, auto&) { return c / "Library" / "Caches" / "ImageCache" / "images.sqlite"; }},
};

class DamagedFileRoadTest : public e2etest::RoadFixture,
                            public ::testing::WithParamInterface<std::tuple<FileRow, Damage>> {
 public:
  bool road(std::string& how) {
    launch();
    if (!waitFor([&] { return loginWindowOpen(); })) { how = "no login window"; return false; }
    // A player the channel remembers is logged in by the window and only picks a sub-account.
    if (waitFor([&] { return driver.exists(sim::SimWorld::kFirstSub); }, 5)) pick(sim::SimWorld::kFirstSub);
    else logIn();
    if (!waitFor([&] { return gameShown(); })) { how = "no game"; return false; }
    pass(3);
    sim::WalletApp wallet(platform::Process::current());
    wallet.setScript({.outcome = sim::WalletApp::Outcome::Paid});
    payOnPage();
    if (!waitFor([&] { return driver.exists(platform::Query::identifier("payBtn")) && driver.exists(sim::SimWorld::kCoinWay); })) { how = "no pay screen"; return false; }
    driver.settle();
    driver.tap(sim::SimWorld::kWalletWay);
    driver.settle();
    driver.tap(driver.findById("payBtn"));
    waitFor([&] { return driver.exists("返回游戏") || !heardAs(aggregation::kTesselTPNotiRecharge).empty(); });
    if (driver.exists("返回游戏")) driver.tap("返回游戏");
    if (!waitFor([&] { return heardAs(aggregation::kTesselTPNotiRecharge).size() == 1; })) { how = "no pay result"; return false; }
    how = "paid error=" + heardAs(aggregation::kTesselTPNotiRecharge)[0]["error"].description();
    return true;
  }
};

TEST_P(DamagedFileRoadTest, Explore) {
  const auto& [row, damage] = GetParam();
  fs::path container = process.process().containerDir();
  fs::path root = process.deviceRoot() / "device";
  if (row.onDevice) {
    std::string how;
    ASSERT_TRUE(road(how)) << how;
  }
  fs::path file = row.where(process.bundleDir(), container, root);
  ASSERT_FALSE(file.empty());
  auto before = platform::readWholeFile(file);
  ASSERT_TRUE(before.ok()) << file;
  std::string bytes = platform::toString(*before);
  switch (damage) {
    case Damage::Truncated: bytes = bytes.substr(0, bytes.size() / 2); break;
    case Damage::Garbage: bytes = std::string("\x00\xff garbage, not what belongs here\n", 34); break;
    case Damage::Empty: bytes.clear(); break;
    default: break;
  }
  platform::LogCapture log;
  relaunchProcess([&] {
    fs::remove(file);
    if (damage == Damage::Directory) fs::create_directories(file / "inside");
    else if (damage == Damage::Unreadable && ::geteuid() == 0) fs::create_symlink(file.filename(), file);
    else std::ofstream(file, std::ios::binary) << bytes;
    if (damage == Damage::Unreadable && ::geteuid() != 0) ::chmod(file.c_str(), 0);
  });
  std::string how;
  bool ok = road(how);
  bool named = log.contains(file.filename().string());
  std::cout << "RESULT " << row.name << " " << nameOf(damage) << " road=" << ok << " (" << how << ") named=" << named << "\n";
  if (!ok) std::cout << driver.describe().substr(0, 3000) << "\n";
  if (!named) for (auto& l : log.lines()) std::cout << "   LOG " << l.tag << ": " << l.message.substr(0, 200) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileRoadTest,
                         ::testing::Combine(::testing::ValuesIn(kFiles),
                                            ::testing::Values(Damage::Truncated, Damage::Garbage, Damage::Empty,
                                                              Damage::Directory, Damage::Unreadable)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + nameOf(std::get<1>(info.param));
                         });

}  // namespace
