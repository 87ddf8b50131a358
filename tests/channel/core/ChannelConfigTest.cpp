/*
 * The SDK's settings come from files in the app bundle, and these tests write such files into a
 * test process's bundle directory and read the settings back. ChannelConfig looks at the files,
 * while ShareVale keeps what it has found, so a changed file shows at once through the first but
 * not through the second. Tests that loop make a new process for each case, which keeps files and
 * kept values from leaking into the next. The last test uses the resources from the source tree
 * instead of written ones.
 */
#include "channel/core/config/ChannelConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "channel/core/ShareVale.h"
#include "channel/core/config/DeveicePlatform.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Log.h"
#include "tests/channel/core/WCTestBundle.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestProcess.h"

using channel::ChannelConfig;
using channel::ShareVale;

namespace {

TEST(ChannelConfigTest, ReadsTheFourKeysOfWCPlistAndLeavesMissingOnesUnset) {
  corvtest::TestProcess app;
  auto& share = ShareVale::sharedInstance();
  // With no file at all the values are unset, not empty strings, so callers can tell a missing
  // setting from an empty one.
  EXPECT_TRUE(share.getWCPlist().isNone());
  EXPECT_EQ(share.appKey(), std::nullopt);
  EXPECT_EQ(share.gameID(), std::nullopt);
  EXPECT_EQ(share.appID(), std::nullopt);
  EXPECT_EQ(share.chanelid(), std::nullopt);

  // A missing value is looked up again, so a file that appears later is read.
  wctest::writeWCPlist(app, platform::Value{{"VORLIX_APPKEY", "k-1"}, {"VORLIX_GAMEID", 31}});
  EXPECT_EQ(share.getWCPlist()["VORLIX_APPKEY"].stringValue(), "k-1");
  EXPECT_EQ(share.appKey(), "k-1");
  EXPECT_EQ(share.gameID(), "31");  // written as a number, read as its digits
  EXPECT_EQ(share.appID(), std::nullopt);
  EXPECT_EQ(share.chanelid(), std::nullopt);

  // Found values are cached for the life of the state...
  wctest::writeWCPlist(app, platform::Value{{"VORLIX_APPKEY", "k-2"}, {"VORLIX_APPID", "a-9"}});
  EXPECT_EQ(share.appKey(), "k-1");
  EXPECT_EQ(share.appID(), "a-9");
  // ...until a setter clears them or the state starts afresh.
  share.setAppKey(std::nullopt);
  EXPECT_EQ(share.appKey(), "k-2");
  share.setGameID("77");
  EXPECT_EQ(share.gameID(), "77");
  ShareVale::distroyInstance();
  // The "77" set above is forgotten, and the current file has no game id to replace it.
  EXPECT_EQ(share.gameID(), std::nullopt);

  // A file that is no dictionary, or no property list at all, reads as missing.
  wctest::writeWCPlist(app, platform::Value::array({"VORLIX_APPKEY"}));
  EXPECT_TRUE(ChannelConfig::wcPlist().isNone());
  std::ofstream(app.bundleDir() / "WC.plist") << "not a plist";
  EXPECT_TRUE(ChannelConfig::wcPlist().isNone());
  EXPECT_EQ(ChannelConfig::wcValue("VORLIX_APPKEY"), std::nullopt);
}

TEST(ChannelConfigTest, AFileThatCannotBeUsedIsNamedOnceWithWhatIsWrong) {
  // Each case pairs the words expected in the log with the way the file is spoiled. "cannot be
  // read" appears twice, for unreadable content and for a directory standing in the file's place.
  const std::pair<const char*, std::function<void(corvtest::TestProcess&)>> cases[] = {
      {"is missing", [](corvtest::TestProcess&) {}},
      {"cannot be read", [](corvtest::TestProcess& app) { std::ofstream(app.bundleDir() / "WC.plist") << "garbage"; }},
      {"cannot be read",
       [](corvtest::TestProcess& app) { std::filesystem::create_directories(app.bundleDir() / "WC.plist"); }},
      {"does not hold a dictionary",
       [](corvtest::TestProcess& app) { wctest::writeWCPlist(app, platform::Value::array({"VORLIX_APPKEY"})); }},
  };
  for (const auto& [said, damage] : cases) {
    SCOPED_TRACE(said);
    corvtest::TestProcess app;
    damage(app);
    // The capture starts after the damage and before the first lookup, so it holds the report that
    // this lookup causes.
    platform::LogCapture log;
    // Two different keys are looked up, yet the log may name the file only once; a report per
    // lookup would count 2.
    EXPECT_EQ(ChannelConfig::wcValue(ChannelConfig::kGameId), std::nullopt);
    EXPECT_EQ(ChannelConfig::wcValue(ChannelConfig::kAppId), std::nullopt);
    std::size_t named = 0;
    for (const auto& line : log.lines())
      if (line.message.find("WC.plist") != std::string::npos) ++named;
    EXPECT_EQ(named, 1u);
    EXPECT_TRUE(log.contains(said));
    // Mended while the app runs: read, and the next problem is named again.
    std::filesystem::remove_all(app.bundleDir() / "WC.plist");
    wctest::writeWCPlist(app, platform::Value{{"VORLIX_GAMEID", "31"}});
    // The failed reads above are not remembered: the next lookup opens the mended file.
    EXPECT_EQ(ChannelConfig::wcValue(ChannelConfig::kGameId), "31");
  }
}

TEST(ChannelConfigTest, ChannelIdComesFromTheFolderThenInfoPlistThenTheAgent) {
  // A null pointer leaves the key or folder out, while "" writes the key with an empty value. Both
  // lead on to the next source.
  struct Case {
    const char* name;
    const char* channelFile;   // nullptr: no folder
    const char* infoChannel;   // nullptr: no key
    const char* agent;         // nullptr: no key
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"folder wins", "1009", "2002", "3003", "1009"},
      {"Info.plist next", nullptr, "2002", "3003", "2002"},
      {"empty Info.plist value is skipped", nullptr, "", " 30 03\n", "3003"},
      {"agent without blanks and newlines", nullptr, nullptr, " 30 03 \n", "3003"},
      {"none at all", nullptr, nullptr, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ShareVale keeps a channel id once found, so without a new process each case would see the id
    // of the one before.
    corvtest::TestProcess app;
    if (c.channelFile) wctest::addChannelFile(app, c.channelFile);
    platform::Value info = platform::Value::dictionary();
    if (c.infoChannel) info.set("channel", c.infoChannel);
    wctest::writeInfoPlist(app, info);
    platform::Value wc = platform::Value::dictionary();
    if (c.agent) wc.set("VORLIX_AGENT", c.agent);
    wctest::writeWCPlist(app, wc);
    // The agent loses blanks inside as well as around it: " 30 03 \n" becomes "3003". The same
    // result is expected from the direct lookup and through ShareVale.
    EXPECT_EQ(ChannelConfig::channelId(), c.expected);
    EXPECT_EQ(ShareVale::sharedInstance().chanelid(), c.expected);
  }
}

TEST(ChannelConfigTest, AnEmptyChannelFolderFallsThrough) {
  corvtest::TestProcess app;
  // The folder exists but holds no file, which counts as no channel at all, so the id comes from
  // Info.plist.
  std::filesystem::create_directories(app.bundleDir() / "WCAppInfo" / "Channel");
  wctest::writeInfoPlist(app, platform::Value{{"channel", "2002"}});
  EXPECT_EQ(ChannelConfig::channelId(), "2002");
}

TEST(ChannelConfigTest, ModelNamesOfMachineIdentifiers) {
  // Identifiers are matched in full, not by family: "iPhone4,1" has a name, but "iPhone4,2" comes
  // back unchanged, as do other unknown ones and the empty text.
  const std::pair<const char*, const char*> cases[] = {
      {"iPhone3,1", "iPhone 4"},       {"iPhone3,3", "iPhone 4"},  {"iPhone4,1", "iPhone 4S"},
      {"iPhone5,2", "iPhone 5"},       {"iPhone5,3", "iPhone 5C"}, {"iPhone5,4", "iPhone 5C"},
      {"iPhone6,2", "iPhone 5S"},      {"iPhone7,1", "iPhone 6 Plus"}, {"iPhone7,2", "iPhone 6"},
      {"x86_64", "Simulator"},         {"i386", "Simulator"},      {"iPhone10,3", "iPhone10,3"},
      {"iPhone4,2", "iPhone4,2"},      {"", ""},
  };
  for (const auto& [machine, model] : cases) {
    SCOPED_TRACE(machine);
    EXPECT_EQ(channel::DeveicePlatform::modelName(machine), model);
  }
  corvtest::TestProcess app;
  // platform() takes the identifier from the current device profile and names it by the same
  // table, so changing the profile is enough to test it.
  platform::DeviceInfo::current().update([](platform::DeviceProfile& p) { p.machine = "iPhone6,1"; });
  EXPECT_EQ(channel::DeveicePlatform::platform(), "iPhone 5S");
}

}  // namespace

namespace {

TEST(ChannelConfigTest, TheShippedBundleFilesConfigureTheSdk) {
  corvtest::TestProcess app;
  const std::filesystem::path resources = corvtest::sourcePath("resources");
  std::filesystem::copy_file(resources / "WC.plist", app.bundleDir() / "WC.plist");
  // The channel id is looked for in this folder first, so WC.plist alone would not show which id
  // the shipped files give.
  std::filesystem::copy(resources / "WCAppInfo", app.bundleDir() / "WCAppInfo",
                        std::filesystem::copy_options::recursive);
  auto& share = ShareVale::sharedInstance();
  for (std::optional<std::string> value : {share.appKey(), share.gameID(), share.appID(), share.chanelid()}) {
    // ASSERT ends the test on an unset value, because the next line dereferences it.
    ASSERT_TRUE(value);
    EXPECT_FALSE(value->empty());
  }
  EXPECT_EQ(share.chanelid(), "10086");
}

}  // namespace
