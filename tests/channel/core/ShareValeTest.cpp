#include "channel/core/ShareVale.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "channel/core/config/WCKeyChain.h"
#include "channel/core/util/NSStringURLEncode.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "tests/support/TestProcess.h"

using channel::ShareVale;
using channel::WCAccount;

namespace {

platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }

// Everything the app has written to its user-defaults file, as bytes on disk.
std::string defaultsFile() {
  defaults().synchronize();
  std::ifstream in(defaults().filePath(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(ShareValeTest, PersistedPropertiesLiveInUserDefaultsAcrossRelaunches) {
  corvtest::TestProcess app;
  {
    auto& share = ShareVale::sharedInstance();
    EXPECT_EQ(share.loginStyle(), 0);
    EXPECT_FALSE(share.isNotAutoLogin());
    EXPECT_EQ(share.userName(), std::nullopt);
    EXPECT_EQ(share.suHomeCount(), 0);
    share.setLoginStyle(1);
    share.setUserName("player1");
    share.setSid("sid-1");
    share.setIsRz("1");
    share.setSubUserName("sub-1");
    share.setLoginToken("tk-1");
    share.setIsNotAutoLogin(true);
    share.setNoticeId("n-4");
    share.setPtbValue("12.5");
    share.setSuHomeCount(3);
    share.setSuGiftCount(4);
    share.setSuCouponCount(5);
    share.setIsHideSuspend(true);
    share.setIosWapBoxUrl("http://box.test/");
    share.setXiaohao_id(platform::Value(42));
    share.setXiaohao_nickName("alt");
    // Each write reaches the store at once, under the keys the other components read.
    EXPECT_EQ(defaults().integerForKey("WC_LoginStyle"), 1);
    EXPECT_EQ(defaults().stringForKey("WC_username"), "player1");
    EXPECT_EQ(defaults().stringForKey("WC_loginToken"), "tk-1");
    EXPECT_TRUE(defaults().boolForKey("WC_isNotAutoLogin"));
  }
  app.relaunch();
  auto& share = ShareVale::sharedInstance();
  EXPECT_EQ(share.loginStyle(), 1);
  EXPECT_EQ(share.userName(), "player1");
  EXPECT_EQ(share.sid(), "sid-1");
  EXPECT_EQ(share.isRz(), "1");
  EXPECT_EQ(share.subUserName(), "sub-1");
  EXPECT_EQ(share.loginToken(), "tk-1");
  EXPECT_TRUE(share.isNotAutoLogin());
  EXPECT_EQ(share.noticeId(), "n-4");
  EXPECT_EQ(share.ptbValue(), "12.5");
  EXPECT_EQ(share.suHomeCount(), 3);
  EXPECT_EQ(share.suGiftCount(), 4);
  EXPECT_EQ(share.suCouponCount(), 5);
  // Memory fields start empty in every process.
  EXPECT_FALSE(share.isHideSuspend());
  EXPECT_EQ(share.iosWapBoxUrl(), std::nullopt);
  EXPECT_TRUE(share.xiaohao_id().isNone());
  EXPECT_EQ(share.xiaohao_nickName(), std::nullopt);

  share.setUserName(std::nullopt);
  EXPECT_TRUE(defaults().objectForKey("WC_username").isNone());
  share.setLoginStyle(2);
  EXPECT_EQ(share.loginStyle(), 2);
  share.setUserName("");  // the logout report clears the name to empty text, not away
  EXPECT_EQ(share.userName(), "");
}

TEST(ShareValeTest, PasswordsAreKeptInTheKeychainNeverInUserDefaults) {
  corvtest::TestProcess app;
  {
    auto& share = ShareVale::sharedInstance();
    EXPECT_EQ(share.passWord(), std::nullopt);
    ASSERT_TRUE(share.setPassWord("s3cret-pw"));
    EXPECT_TRUE(share.rememberAccount("player1", "first-pw"));
    EXPECT_EQ(share.passWord(), "s3cret-pw");
    EXPECT_TRUE(defaults().objectForKey("WC_pwd").isNone());
    const std::string file = defaultsFile();
    EXPECT_EQ(file.find("s3cret-pw"), std::string::npos);
    EXPECT_EQ(file.find("first-pw"), std::string::npos);
    EXPECT_NE(file.find("player1"), std::string::npos);
  }
  // Another app on the same device does not see them.
  {
    auto other = app.launchOther("com.corv.other");
    platform::Process::Scope scope(*other);
    EXPECT_EQ(ShareVale::sharedInstance().passWord(), std::nullopt);
    EXPECT_TRUE(ShareVale::sharedInstance().accounts().empty());
  }
  app.relaunch();
  auto& share = ShareVale::sharedInstance();
  EXPECT_EQ(share.passWord(), "s3cret-pw");
  EXPECT_EQ(share.accounts(), (std::vector<WCAccount>{{"player1", "first-pw"}}));
  ASSERT_TRUE(share.setPassWord(std::nullopt));
  EXPECT_EQ(share.passWord(), std::nullopt);
}

TEST(ShareValeTest, AccountListKeepsEachNameOnceNewestLast) {
  corvtest::TestProcess app;
  {
    auto& share = ShareVale::sharedInstance();
    EXPECT_TRUE(share.accounts().empty());
    share.rememberAccount("alice", "a-1");
    share.rememberAccount("bob", "b-1");
    share.rememberAccount("carol", "c-1");
    share.rememberAccount("alice", "a-2");  // returns with a new password: moves to the end
    EXPECT_EQ(share.accounts(),
              (std::vector<WCAccount>{{"bob", "b-1"}, {"carol", "c-1"}, {"alice", "a-2"}}));
    // The defaults keep the pairs' shape, with the passwords left blank.
    platform::Value stored = defaults().arrayForKey("WC_accounts");
    ASSERT_EQ(stored.asArray().size(), 3u);
    EXPECT_EQ(stored[2][0].stringValue(), "alice");
    EXPECT_EQ(stored[2][1].stringValue(), "");
  }
  app.relaunch();
  EXPECT_EQ(ShareVale::sharedInstance().accounts(),
            (std::vector<WCAccount>{{"bob", "b-1"}, {"carol", "c-1"}, {"alice", "a-2"}}));
}

TEST(ShareValeTest, PasswordsAnEarlierVersionLeftInUserDefaultsMoveToTheKeychainAtLaunch) {
  corvtest::TestProcess app;
  // What an earlier version wrote: the last login's state and the list, in plain text.
  defaults().setObject(platform::Value(1), "WC_LoginStyle");
  defaults().setObject(platform::Value("player1"), "WC_username");
  defaults().setObject(platform::Value("old-pw"), "WC_pwd");
  defaults().setObject(
      platform::Value::array({platform::Value::array({"player0", "zero-pw"}),
                              platform::Value::array({"player1", "old-pw"}), platform::Value("junk"),
                              platform::Value::array({"player2"})}),
      "WC_accounts");
  defaults().synchronize();

  app.relaunch();
  {
    auto& share = ShareVale::sharedInstance();
    // The account still logs in automatically with the same name and password...
    EXPECT_EQ(share.loginStyle(), 1);
    EXPECT_EQ(share.userName(), "player1");
    EXPECT_EQ(share.passWord(), "old-pw");
    EXPECT_EQ(share.accounts(), (std::vector<WCAccount>{{"player0", "zero-pw"}, {"player1", "old-pw"}}));
    // ...but the defaults no longer hold any password, and keep the entries they cannot read.
    EXPECT_TRUE(defaults().objectForKey("WC_pwd").isNone());
    const std::string file = defaultsFile();
    EXPECT_EQ(file.find("old-pw"), std::string::npos);
    EXPECT_EQ(file.find("zero-pw"), std::string::npos);
    EXPECT_EQ(defaults().arrayForKey("WC_accounts").asArray().size(), 4u);
  }
  // The move is kept: the next launch reads the same from the keychain.
  app.relaunch();
  EXPECT_EQ(ShareVale::sharedInstance().passWord(), "old-pw");
  EXPECT_EQ(ShareVale::sharedInstance().accounts(),
            (std::vector<WCAccount>{{"player0", "zero-pw"}, {"player1", "old-pw"}}));
}

TEST(ShareValeTest, APasswordStaysInUserDefaultsWhileTheKeychainCannotTakeIt) {
  corvtest::TestProcess app;
  defaults().setObject(platform::Value("old-pw"), "WC_pwd");
  defaults().synchronize();
  // A keychain file that cannot be written (a directory in its place).
  std::filesystem::path keychain = platform::Keychain::shared().file();
  std::filesystem::remove_all(keychain);
  std::filesystem::create_directories(keychain);
  app.relaunch();
  auto& share = ShareVale::sharedInstance();
  EXPECT_EQ(share.passWord(), "old-pw");
  EXPECT_EQ(defaults().stringForKey("WC_pwd"), "old-pw");
  EXPECT_FALSE(share.setPassWord("new-pw"));
  EXPECT_EQ(share.passWord(), "old-pw");
  EXPECT_FALSE(share.setPassWord(std::nullopt));
  EXPECT_EQ(share.passWord(), "old-pw");
}

TEST(ShareValeTest, DeviceIdIsTheAdvertisingIdWhenAllowedElseAKeychainUUID) {
  corvtest::TestProcess app;
  std::string uuid;
  {
    auto& share = ShareVale::sharedInstance();
    EXPECT_EQ(share.phoneType(), "3");
    EXPECT_EQ(share.version(), platform::DeviceInfo::current().systemVersion());
    ASSERT_TRUE(share.idfaStr());
    uuid = *share.idfaStr();
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_NE(uuid, platform::DeviceInfo::kZeroIdentifier);
    EXPECT_EQ(channel::NSStringURLEncode::createUUID(), uuid);
    // Kept as the keyed archive of the text under the item's name.
    EXPECT_EQ(channel::WCKeyChain::load("ziz.vorlixsdk.app.game").stringValue(), uuid);
  }
  app.relaunch();
  EXPECT_EQ(ShareVale::sharedInstance().idfaStr(), uuid);
  // Another app on the device keeps a UUID of its own.
  {
    auto other = app.launchOther("com.corv.other");
    platform::Process::Scope scope(*other);
    EXPECT_NE(channel::NSStringURLEncode::createUUID(), uuid);
  }

  // Without the item a new UUID is made and stored.
  channel::WCKeyChain::deleteKeyData("ziz.vorlixsdk.app.game");
  app.relaunch();
  std::optional<std::string> fresh = ShareVale::sharedInstance().idfaStr();
  ASSERT_TRUE(fresh);
  EXPECT_NE(*fresh, uuid);
  EXPECT_EQ(channel::WCKeyChain::load("ziz.vorlixsdk.app.game").stringValue(), *fresh);

  // An empty stored text counts as none.
  channel::WCKeyChain::save("ziz.vorlixsdk.app.game", platform::Value(""));
  EXPECT_NE(channel::NSStringURLEncode::createUUID(), "");

  app.relaunch();
  platform::DeviceInfo::current().setTrackingAuthorizationStatus(platform::TrackingAuthorizationStatus::Authorized);
  std::optional<std::string> advertising = ShareVale::sharedInstance().idfaStr();
  EXPECT_EQ(advertising, platform::DeviceInfo::current().advertisingIdentifier());
  EXPECT_NE(advertising, platform::DeviceInfo::kZeroIdentifier);
}

TEST(ShareValeTest, KeychainItemThatDoesNotUnarchiveReadsAsNone) {
  corvtest::TestProcess app;
  platform::KeychainItem item{channel::WCKeyChain::getKeychainQuery("ziz.vorlixsdk.app.game"),
                              platform::toBytes("not an archive")};
  ASSERT_EQ(platform::Keychain::shared().add(item), platform::KeychainStatus::Success);
  platform::LogCapture log;
  EXPECT_TRUE(channel::WCKeyChain::load("ziz.vorlixsdk.app.game").isNone());
  EXPECT_TRUE(log.contains("Unarchive of ziz.vorlixsdk.app.game failed"));
  // The device id then starts over with a fresh UUID.
  std::string uuid = channel::NSStringURLEncode::createUUID();
  EXPECT_EQ(channel::WCKeyChain::load("ziz.vorlixsdk.app.game").stringValue(), uuid);
}

}  // namespace
