#include "platform/security/Keychain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "platform/foundation/FileFlusher.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestProcess.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

KeychainItem item(std::string service, std::string account, std::string data,
                  std::optional<std::string> group = std::nullopt) {
  KeychainItem i;
  i.attributes.service = std::move(service);
  i.attributes.account = std::move(account);
  i.attributes.accessGroup = std::move(group);
  i.data = toBytes(data);
  return i;
}

KeychainAttributes where(std::optional<std::string> service, std::optional<std::string> account = std::nullopt,
                         std::optional<std::string> group = std::nullopt) {
  KeychainAttributes q;
  q.service = std::move(service);
  q.account = std::move(account);
  q.accessGroup = std::move(group);
  return q;
}

std::string dataOf(const KeychainMatch& m) { return m.found() && m.items[0].data ? toString(*m.items[0].data) : "<none>"; }

std::vector<fs::path> filesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
  return out;
}

class KeychainTest : public ::testing::Test {
 protected:
  corvtest::TestProcess app;
  Keychain& keychain() { return Keychain::shared(); }
};

}  // namespace

TEST_F(KeychainTest, AddQueryUpdateDelete) {
  Keychain& kc = keychain();
  EXPECT_EQ(kc.query(where("svc", "acct")).status, KeychainStatus::ItemNotFound);

  KeychainItem full = item("ziz.vorlixsdk.app.game", "ziz.vorlixsdk.app.game", "UUID-1");
  full.attributes.label = "label";
  full.attributes.description = "desc";
  full.attributes.generic = "Borin";
  full.attributes.accessible = KeychainAccessibility::AfterFirstUnlock;
  ASSERT_EQ(kc.add(full), KeychainStatus::Success);
  EXPECT_EQ(kc.add(item("ziz.vorlixsdk.app.game", "ziz.vorlixsdk.app.game", "UUID-2")), KeychainStatus::DuplicateItem);

  KeychainMatch found = kc.query(where("ziz.vorlixsdk.app.game", "ziz.vorlixsdk.app.game"));
  ASSERT_TRUE(found.found());
  EXPECT_EQ(found.items.size(), 1u);
  EXPECT_EQ(found.items[0], full);  // every attribute comes back as stored

  // Any subset of attributes finds it; one differing attribute does not.
  KeychainAttributes byGeneric;
  byGeneric.generic = "Borin";
  EXPECT_EQ(dataOf(kc.query(byGeneric)), "UUID-1");
  KeychainAttributes byAccess;
  byAccess.accessible = KeychainAccessibility::AfterFirstUnlock;
  EXPECT_TRUE(kc.query(byAccess).found());
  byAccess.accessible = KeychainAccessibility::WhenUnlocked;
  EXPECT_FALSE(kc.query(byAccess).found());
  EXPECT_FALSE(kc.query(where("ziz.vorlixsdk.app.game", "other")).found());

  // Update data and an attribute; what the change leaves out stays.
  KeychainItem change;
  change.attributes.label = "relabelled";
  change.data = toBytes("UUID-3");
  EXPECT_EQ(kc.update(byGeneric, change), KeychainStatus::Success);
  found = kc.query(byGeneric);
  EXPECT_EQ(dataOf(found), "UUID-3");
  EXPECT_EQ(found.items[0].attributes.label, "relabelled");
  EXPECT_EQ(found.items[0].attributes.description, "desc");
  EXPECT_EQ(kc.update(where("missing"), change), KeychainStatus::ItemNotFound);
  EXPECT_EQ(kc.update(byGeneric, KeychainItem{}), KeychainStatus::Param);

  EXPECT_EQ(kc.remove(byGeneric), KeychainStatus::Success);
  EXPECT_EQ(kc.remove(byGeneric), KeychainStatus::ItemNotFound);
  EXPECT_FALSE(kc.query(byGeneric).found());
}

TEST_F(KeychainTest, MatchLimitAndItemsWithoutData) {
  Keychain& kc = keychain();
  ASSERT_EQ(kc.add(item("svc", "a", "1")), KeychainStatus::Success);
  ASSERT_EQ(kc.add(item("svc", "b", "2")), KeychainStatus::Success);
  KeychainItem empty = item("svc", "c", "");
  empty.data.reset();
  ASSERT_EQ(kc.add(empty), KeychainStatus::Success);
  EXPECT_EQ(kc.query(where("svc")).items.size(), 1u);
  EXPECT_EQ(dataOf(kc.query(where("svc"))), "1");  // the earliest added
  KeychainMatch all = kc.query(where("svc"), KeychainMatchLimit::All);
  ASSERT_EQ(all.items.size(), 3u);
  EXPECT_FALSE(all.items[2].data);  // no data stays no data, unlike empty data
  EXPECT_EQ(kc.add(item("svc", "d", "")), KeychainStatus::Success);
  EXPECT_EQ(kc.query(where("svc", "d")).items[0].data, Bytes{});

  // An update that would give two items one primary key changes nothing.
  KeychainItem rename;
  rename.attributes.account = "a";
  EXPECT_EQ(kc.update(where("svc", "b"), rename), KeychainStatus::DuplicateItem);
  EXPECT_EQ(dataOf(kc.query(where("svc", "b"))), "2");

  EXPECT_EQ(kc.remove(where("svc")), KeychainStatus::Success);  // every match
  EXPECT_FALSE(kc.query(KeychainAttributes{}).found());
}

TEST_F(KeychainTest, AccessGroupsIsolateItems) {
  Keychain& kc = keychain();
  ASSERT_EQ(kc.add(item("sec_sdk_shared", "password", "A", "TEAM.groupA")), KeychainStatus::Success);
  // The same service and account in another group is another item.
  ASSERT_EQ(kc.add(item("sec_sdk_shared", "password", "B", "TEAM.groupB")), KeychainStatus::Success);
  ASSERT_EQ(kc.add(item("sec_sdk_shared", "password", "none")), KeychainStatus::Success);

  EXPECT_EQ(dataOf(kc.query(where("sec_sdk_shared", "password", "TEAM.groupA"))), "A");
  EXPECT_EQ(dataOf(kc.query(where("sec_sdk_shared", "password", "TEAM.groupB"))), "B");
  EXPECT_FALSE(kc.query(where("sec_sdk_shared", "password", "TEAM.groupC")).found());
  EXPECT_EQ(kc.query(where("sec_sdk_shared", "password"), KeychainMatchLimit::All).items.size(), 3u);

  // Deleting within one group leaves the others.
  EXPECT_EQ(kc.remove(where("sec_sdk_shared", "password", "TEAM.groupA")), KeychainStatus::Success);
  EXPECT_EQ(dataOf(kc.query(where("sec_sdk_shared", "password", "TEAM.groupB"))), "B");
  EXPECT_EQ(kc.query(where("sec_sdk_shared", "password"), KeychainMatchLimit::All).items.size(), 2u);
}

TEST_F(KeychainTest, SharedByAppsOnTheDeviceAndKeptAcrossRelaunch) {
  ASSERT_EQ(keychain().setPassword("ziz.qelbarvix.deviceid", "ziz.qelbarvix.deviceid", "device-1"),
            KeychainStatus::Success);
  {
    auto other = app.launchOther("com.corv.other");
    Process::Scope scope(*other);
    // Another app on the device sees the item, and its change is seen back.
    EXPECT_EQ(Keychain::shared().password("ziz.qelbarvix.deviceid", "ziz.qelbarvix.deviceid"), toBytes("device-1"));
    ASSERT_EQ(Keychain::shared().setPassword("ziz.qelbarvix.deviceid", "ziz.qelbarvix.deviceid", "device-2"),
              KeychainStatus::Success);
  }
  EXPECT_EQ(keychain().password("ziz.qelbarvix.deviceid", "ziz.qelbarvix.deviceid"), toBytes("device-2"));
  app.relaunch();
  EXPECT_EQ(Keychain::shared().password("ziz.qelbarvix.deviceid", "ziz.qelbarvix.deviceid"), toBytes("device-2"));

  struct stat st {};
  ASSERT_EQ(::stat(Keychain::shared().file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Only the item file and its lock: no temporary file left behind.
  EXPECT_EQ(filesIn(Keychain::shared().file().parent_path()).size(), 2u);
}

TEST_F(KeychainTest, ConcurrentWritersFromTwoAppsLoseNothing) {
  auto other = app.launchOther("com.corv.other");
  Keychain& mine = keychain();
  Keychain theirs(*other);
  auto writer = [](Keychain& kc, std::string prefix) {
    for (int i = 0; i < 25; ++i) ASSERT_EQ(kc.add(item("svc", prefix + std::to_string(i), "x")), KeychainStatus::Success);
  };
  std::thread a(writer, std::ref(mine), "a");
  std::thread b(writer, std::ref(theirs), "b");
  std::thread c(writer, std::ref(mine), "c");
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(mine.query(where("svc"), KeychainMatchLimit::All).items.size(), 75u);
}

TEST_F(KeychainTest, DamagedFileIsKeptAsideAndReported) {
  Keychain& kc = keychain();
  ASSERT_EQ(kc.setPassword("svc", "acct", "secret"), KeychainStatus::Success);
  fs::path file = kc.file();
  const std::string damaged = R"({"version":1,"items":[{"service":"svc","data":"c2VjcmV0)";  // cut short
  std::ofstream(file, std::ios::trunc) << damaged;

  LogCapture log;
  EXPECT_EQ(kc.query(where("svc")).status, KeychainStatus::Decode);
  EXPECT_TRUE(log.contains("damaged"));
  // The damaged bytes are still on disk for recovery, under another name.
  fs::path aside;
  for (const fs::path& name : filesIn(file.parent_path()))
    if (name.string().find(".damaged-") != std::string::npos) aside = file.parent_path() / name;
  ASSERT_FALSE(aside.empty());
  std::ifstream in(aside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
  // The keychain goes on working from no items.
  EXPECT_EQ(kc.setPassword("svc", "acct", "new"), KeychainStatus::Success);
  EXPECT_EQ(kc.password("svc", "acct"), toBytes("new"));
}

TEST_F(KeychainTest, DamagedItemsAndNewerFormats) {
  Keychain& kc = keychain();
  fs::create_directories(kc.file().parent_path());
  const char* damaged[] = {
      "", "[]", R"({"items":[]})", R"({"version":1,"items":{}})", R"({"version":1,"items":[{"service":5}]})",
      R"({"version":1,"items":[{"accessible":"Sometimes"}]})", R"({"version":1,"items":[{"data":"!!"}]})",
  };
  for (const char* text : damaged) {
    std::ofstream(kc.file(), std::ios::trunc) << text;
    LogCapture log;
    EXPECT_EQ(kc.query(where("svc")).status, KeychainStatus::Decode) << text;
    EXPECT_FALSE(fs::exists(kc.file())) << text;
  }
  // A file from a newer build is not damaged: it stays where it is, untouched.
  const std::string newer = R"({"version":2,"items":[]})";
  std::ofstream(kc.file(), std::ios::trunc) << newer;
  LogCapture log;
  EXPECT_EQ(kc.add(item("svc", "a", "x")), KeychainStatus::Decode);
  EXPECT_TRUE(log.contains("newer"));
  std::ifstream in(kc.file());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), newer);
}

TEST_F(KeychainTest, TextThatIsNotUtf8IsRefused) {
  // Such text could not be written to the file and read back.
  Keychain& kc = keychain();
  EXPECT_EQ(kc.add(item("svc\xff", "a", "x")), KeychainStatus::Param);
  EXPECT_EQ(kc.setPassword("svc", "\xc3", "x"), KeychainStatus::Param);
  ASSERT_EQ(kc.add(item("svc", "a", "\xff\x00 binary data is fine")), KeychainStatus::Success);
  KeychainItem change;
  change.attributes.label = "\xe2\x82";
  EXPECT_EQ(kc.update(where("svc"), change), KeychainStatus::Param);
  EXPECT_TRUE(kc.query(where("svc")).found());
}

// The app's own setting: every write durable. A stored item is on the disk when the call
// returns, and the main thread, which the test's thread is, made no flush for it.
TEST(KeychainDurability, AStoredItemIsOnTheDiskWhenTheCallReturnsThoughTheMainThreadNeverFlushes) {
  corvtest::TestProcess durableApp(corvtest::TestProcessOptions{.durableWrites = true});
  const std::uint64_t mainBefore = flushCountOnThread(std::this_thread::get_id());
  const std::uint64_t allBefore = flushCountInAll();
  ASSERT_EQ(Keychain::shared().setPassword("WCAccountPassWord", "player01", "secret01"), KeychainStatus::Success);
  EXPECT_EQ(flushCountInAll() - allBefore, 2u) << "the item file and its directory";
  EXPECT_EQ(flushCountOnThread(std::this_thread::get_id()), mainBefore);
}

// What a crash right after the saving calls leaves: the account in the preferences and
// its password in the keychain, both there for the next launch.
TEST(KeychainDurabilityDeathTest, ASavedAccountAndPasswordSurviveACrashRightAfterTheCalls) {
  // The child is forked, so it writes to this test's device root.
  GTEST_FLAG_SET(death_test_style, "fast");
  corvtest::TestProcess durableApp(corvtest::TestProcessOptions{.durableWrites = true});
  EXPECT_DEATH(
      {
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(Value(Array{Value(Array{Value("player01"), Value("")})}), "WC_accounts");
        if (defaults.synchronize() &&
            Keychain::shared().setPassword("WCAccountPassWord", "player01", "secret01") == KeychainStatus::Success)
          std::abort();
      },
      "");
  durableApp.relaunch();
  EXPECT_EQ(UserDefaults::standardUserDefaults().arrayForKey("WC_accounts"),
            Value(Array{Value(Array{Value("player01"), Value("")})}));
  EXPECT_EQ(Keychain::shared().password("WCAccountPassWord", "player01"), toBytes("secret01"));
}
