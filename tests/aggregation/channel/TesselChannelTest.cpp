// The channel adapter driving the real channel SDK against the simulated channel
// server: what the aggregation core hears after each of its calls (start, login,
// logout, role report, payment, opened URLs), and in what state the adapter is while
// the core hears it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "aggregation/channel/TesselChannelCooperater.h"
#include "aggregation/channel/TesselChannelHelper.h"
#include "aggregation/channel/TesselProductInfo.h"
#include "aggregation/channel/TesselRoleInfo.h"
#include "channel/center/WCSuTabBarVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/VorlixSDK.h"
#include "channel/pay/screen/WCPayPending.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "tests/aggregation/channel/AdapterFixture.h"

using adaptertest::Heard;
using aggregation::TesselChannelCooperater;
using aggregation::TesselChannelHelper;
using aggregation::TesselProductInfo;
using aggregation::TesselRoleInfo;
using channel::VorlixSDK;
using platform::Value;

namespace {

constexpr const char* kInit = "kTesselTCInitDidFinishedNotification";
constexpr const char* kLogin = "kTesselTCLoginNotification";
constexpr const char* kLogout = "kTesselTCLogoutNotification";
constexpr const char* kRecharge = "kTesselTCRechargeResultNotification";
constexpr const char* kPtbPath = "TtbpayBillion/ttbnew";

class TesselChannelTest : public adaptertest::AdapterFixture {
 protected:
  // The simulator knows the user name and sign that the adapter should report, so the tests
  // compare with its record instead of fixed text. If the sub-account is missing, the failure is
  // recorded and an empty one is returned, and the test goes on.
  sim::ChannelSubAccount firstSub(const std::string& account) const {
    for (const sim::ChannelSubAccount& sub : channel->subAccounts(account))
      if (sub.nickname == adaptertest::kFirstSub) return sub;
    ADD_FAILURE() << "no first sub-account of " << account;
    return {};
  }

  // The count of one login shows that nothing was reported earlier and nothing twice. A failed
  // ASSERT in a helper like this leaves only the helper; the calling test carries on.
  void logIn(const std::string& account = adaptertest::kPlayer) {
    start();
    EXPECT_EQ(adapter->login(), 0);
    logInThroughTheWindow(account);
    ASSERT_EQ(heardAs(kLogin).size(), 1u);
  }

  // The fight power goes through its setter and is stored as the text "9000". Creation time, party
  // and profession are left unset, as a game may leave them.
  static TesselRoleInfo role() {
    TesselRoleInfo r;
    r.serverId = "s1";
    r.serverName = "一区";
    r.gameRoleName = "北辰";
    r.gameRoleID = "r-9";
    r.gameUserLevel = "30";
    r.vipLevel = "2";
    r.setFightPower(Value(9000));
    return r;
  }

  // The amount is a float, so 0.1f is not exactly 0.1; the payment test checks that it still
  // reaches the pay screen as "0.10".
  static TesselProductInfo product(float amount) {
    TesselProductInfo p;
    p.amount = amount;
    p.price = amount;
    p.productName = "钻石礼包";
    p.productDesc = "60钻石";
    p.productOrderID = "cp-7";
    p.count = 1;
    return p;
  }

  // The pay screen lists platform coins, and the player holds `coins` of them.
  void offerPlatformCoins(const char* coins) {
    // A single pay way leaves the screen no other choice, and a discount of "1" keeps the price as
    // it is. The balance belongs to the player's main account, not to the sub-account that is
    // logged in.
    channel->withState([&](sim::ChannelState& s) {
      s.pay().payWays = {{1, "平台币", 1, {}}};
      s.pay().discount = "1";
      s.pay().wallet(adaptertest::kPlayer).ptb = platform::DecimalNumber::fromString(coins);
    });
  }
  bool payScreenShown() const { return driver.exists(platform::Query::identifier("payBtn")); }
  void tapPay() {
    driver.tap(driver.findById("payBtn"));
    pass();
  }
};

TEST_F(TesselChannelTest, StartStoresTheConfigurationAndPostsTheInitSuccessBeforeItReturns) {
  const Value cfg{{"channel_type", "977"}, {"checkkey", "k"}};
  EXPECT_EQ(adapter->initWithDictionary(cfg, platform::Application::sharedApplication(), Value()), 0);
  // Checked before the loop is pumped, so the init notification has to be posted inside the call
  // itself. The request to the server goes out as well, but its answer adds no second
  // notification.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].name, kInit);
  EXPECT_EQ(heard[0].userInfo, (Value{{"error", 0}, {"msg", "channel init success"}}));
  EXPECT_EQ(TesselChannelCooperater::defaultCooperater().channelCfgDic, cfg);
  settle();
  EXPECT_EQ(channel->calls("Service/getkefu").size(), 1u);
  EXPECT_EQ(heard.size(), 1u);
  // The form without the application answers 0 too, so its result does not show that nothing was
  // stored or posted; the configuration has to be compared for that.
  EXPECT_EQ(adapter->initWithDictionary(Value{{"x", 1}}), 0);
  EXPECT_EQ(TesselChannelCooperater::defaultCooperater().channelCfgDic, cfg) << "the short form does nothing";
}

TEST_F(TesselChannelTest, ALoginOpensOneWindowAndThePlayersSubAccountReachesTheCore) {
  start();
  EXPECT_EQ(adapter->login(), 0);
  driver.settle();
  EXPECT_EQ(loginWindows(), 1u);
  // While a login window is open, hasShowLogin keeps the gate closed: the call still answers 0,
  // but no second window appears.
  EXPECT_EQ(adapter->login(), 0);
  driver.settle();
  EXPECT_EQ(loginWindows(), 1u) << "a second login opens nothing";

  logInThroughTheWindow();
  const sim::ChannelSubAccount sub = firstSub(adaptertest::kPlayer);
  ASSERT_FALSE(sub.sign.empty());
  std::vector<Heard> logins = heardAs(kLogin);
  ASSERT_EQ(logins.size(), 1u);
  // The core's userId is the sub-account's user name and the sessionId is its sign, the pair that
  // a server can later check together. The main account name does not appear in the payload.
  EXPECT_EQ(logins[0].userInfo,
            (Value{{"error", 0}, {"msg", "login success"}, {"userId", sub.username}, {"sessionId", sub.sign}}));
  // What the core reads from the adapter while it handles the notification.
  EXPECT_EQ(logins[0].userId, sub.username);
  // The nickname the adapter answers at this point is the sub-account's user name as well, until
  // the core supplies a better one.
  EXPECT_EQ(logins[0].userNick, sub.username);
  EXPECT_EQ(logins[0].sessionId, sub.sign);
  EXPECT_TRUE(logins[0].isLogin);
  // The server reports a status rather than an age. A verified adult, status "1", is given as age
  // 20, a figure that stands for the group and not for the player.
  EXPECT_EQ(adapter->realNameInfo(), (Value{{"realName", true}, {"age", 20}, {"realResumeGame", true}, {"other", ""}}));
  // A finished login opens the gate again, so a later login can show the window.
  EXPECT_FALSE(TesselChannelHelper::sharedInstance().hasShowLogin);
  EXPECT_TRUE(heardAs(kLogout).empty());

  // Verified by the server, the core names the user.
  adapter->updateUserId(Value("10086"));
  adapter->updateUserNick(Value("北辰玩家"));
  EXPECT_EQ(adapter->userId(), "10086");
  EXPECT_EQ(adapter->userNick(), "北辰玩家");
  // Renaming the user replaces only the id and the nickname; the session stays the sign the
  // channel server issued.
  EXPECT_EQ(adapter->sessionId(), sub.sign);
}

TEST_F(TesselChannelTest, AMinorsLoginGivesAgeTen) {
  logIn(adaptertest::kMinor);
  EXPECT_EQ(heardAs(kLogin)[0].userId, firstSub(adaptertest::kMinor).username);
  EXPECT_EQ(adapter->realNameInfo(), (Value{{"realName", true}, {"age", 10}, {"realResumeGame", true}, {"other", ""}}));
}

TEST_F(TesselChannelTest, ARefusedLoginTellsTheCoreNothingAndTheWindowStaysForTheNextTry) {
  start();
  adapter->login();
  submitPassword(adaptertest::kPlayer, "wrong-pw");
  EXPECT_TRUE(driver.exists("用户名或密码错误"));
  // Five seconds of virtual time pass so that a report that was merely delayed would have arrived
  // by now.
  advance(5);
  settle();
  EXPECT_EQ(heard.size(), 1u) << "only the init";
  // After a refusal the window is still on screen, so the gate has to stay closed; if it opened,
  // the next login call would stack a second window on the first.
  EXPECT_TRUE(TesselChannelHelper::sharedInstance().hasShowLogin);
  adapter->login();
  driver.settle();
  EXPECT_EQ(loginWindows(), 1u);

  logInThroughTheWindow();
  EXPECT_EQ(heardAs(kLogin).size(), 1u);
}

TEST_F(TesselChannelTest, TheUserCentersLogoutReachesTheCoreAsALogoutAndTheNextLoginOpensTheWindow) {
  logIn();
  driver.tap(driver.findById("CXRHelperBtn"));
  driver.settle();
  driver.tap(channel::WCSuLogoutStarter::kLogoutTitle);
  pass();

  std::vector<Heard> logouts = heardAs(kLogout);
  ASSERT_EQ(logouts.size(), 1u);
  EXPECT_EQ(logouts[0].userInfo, (Value{{"error", 0}, {"msg", "logout"}}));
  // Taken from the record made during delivery: the user is already emptied when the core hears of
  // the logout, so a handler that asks the adapter does not get the old id.
  EXPECT_EQ(logouts[0].userId, "") << "emptied before the post";
  EXPECT_FALSE(logouts[0].isLogin);
  EXPECT_EQ(adapter->userId(), "");
  EXPECT_EQ(adapter->sessionId(), "");
  // With nobody logged in, the status counts as unverified: realName is false and the age is -1.
  EXPECT_EQ(adapter->realNameInfo(),
            (Value{{"realName", false}, {"age", -1}, {"realResumeGame", true}, {"other", ""}}));

  EXPECT_EQ(adapter->login(), 0);
  driver.settle();
  EXPECT_EQ(loginWindows(), 1u) << "the gate opened again";
  logInThroughTheWindow();
  EXPECT_EQ(heardAs(kLogin).size(), 2u);
}

TEST_F(TesselChannelTest, LogoutReportsALogoutAtOnceLoggedInOrNot) {
  start();
  // A logout without a login still posts, and it turns the user id from std::nullopt into "".
  EXPECT_EQ(adapter->logout(), 0);
  ASSERT_EQ(heardAs(kLogout).size(), 1u);
  EXPECT_EQ(heardAs(kLogout)[0].userInfo, (Value{{"error", 0}, {"msg", "logout"}}));
  EXPECT_EQ(adapter->userId(), "");
  settle();

  adapter->login();
  logInThroughTheWindow();
  EXPECT_EQ(adapter->logout(), 0);
  // No settle comes between the call and this check, so the notification cannot depend on the
  // server's answer. The server's side is looked at only after the loop has been pumped.
  EXPECT_EQ(heardAs(kLogout).size(), 2u) << "before the server hears of it";
  EXPECT_FALSE(TesselChannelCooperater::defaultCooperater().isLogin);
  EXPECT_EQ(TesselChannelHelper::sharedInstance().rzStatus, "0");
  settle();
  ASSERT_FALSE(channel->logouts().empty());
  // The server records the logout under the main account name, not under the sub-account's user
  // name that the core knows.
  EXPECT_EQ(channel->logouts().back(), adaptertest::kPlayer);
  EXPECT_EQ(channel::ShareVale::sharedInstance().loginStyle(), channel::ShareVale::kLoginStyleLoggedOut);

  adapter->login();
  driver.settle();
  EXPECT_EQ(loginWindows(), 1u);
}

// What the login window may report, as the adapter sees it (the window stands in).
TEST_F(TesselChannelTest, OnlyTheHelperButtonsFailureCountsAsALogoutAndTheRealNameStatusGivesTheAge) {
  VorlixSDK::LoginSuccess success;
  VorlixSDK::LoginWindowFailed failed;
  int opened = 0;
  struct Opener {  // the hook is program-wide: it goes back whatever the test does
    VorlixSDK::LoginWindowOpener previous;
    ~Opener() { VorlixSDK::setLoginWindowOpener(std::move(previous)); }
  } opener{VorlixSDK::setLoginWindowOpener([&](VorlixSDK::LoginSuccess s, VorlixSDK::LoginWindowFailed f) {
    ++opened;
    success = std::move(s);
    failed = std::move(f);
  })};
  start();

  // None of these codes posts anything or opens the gate. The four login calls therefore open one
  // window in all, and the later rounds use the callbacks kept from that first opening.
  for (const char* code : {"0", "1001", "-10", "not a number"}) {
    SCOPED_TRACE(code);
    adapter->login();
    failed("登录失败", code);
    EXPECT_EQ(heard.size(), 1u) << "only the init";
    EXPECT_TRUE(TesselChannelHelper::sharedInstance().hasShowLogin);
  }
  EXPECT_EQ(opened, 1);

  struct Case {
    const char* rz;
    int age;
    bool realName;
  } cases[] = {{"0", -1, false}, {"1", 20, true}, {"2", 10, true}, {"3", 20, true}, {"", -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rz);
    adapter->login();
    success("1700000000", "sub-1", "", c.rz);
    EXPECT_EQ(heard.back().name, kLogin);
    EXPECT_EQ(heard.back().userInfo, (Value{{"error", 0}, {"msg", "login success"}, {"userId", "sub-1"}}))
        << "an empty sign is left out";
    EXPECT_EQ(adapter->sessionId(), "");
    EXPECT_EQ(adapter->realNameInfo()["age"], Value(c.age));
    EXPECT_EQ(adapter->realNameInfo()["realName"], Value(c.realName));

    adapter->login();
    // Code "-9" is the one that counts as a logout: it posts the logout, empties the user and
    // opens the gate for the next round.
    failed("注销", "-9");
    EXPECT_EQ(heard.back().name, kLogout);
    EXPECT_EQ(adapter->userId(), "");
    EXPECT_EQ(adapter->realNameInfo()["age"], Value(-1));
    EXPECT_FALSE(TesselChannelHelper::sharedInstance().hasShowLogin);
  }
  // The first login of the table met the gate the failures left closed.
  EXPECT_EQ(opened, 2 * static_cast<int>(std::size(cases)));
}

TEST_F(TesselChannelTest, ARoleReportReachesTheServerAndAnIncompleteOneIsOnlyLogged) {
  logIn();
  platform::LogCapture log;
  adapter->updateRoleInfoWith(role(), true);
  settle();
  std::vector<sim::ChannelRoleReport> reports = channel->roleReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].roleId, "r-9");
  EXPECT_EQ(reports[0].roleName, "北辰");
  EXPECT_EQ(reports[0].roleLevel, "30");
  EXPECT_EQ(reports[0].zoneId, "s1");
  EXPECT_EQ(reports[0].zoneName, "一区");
  // The extra field is sent empty although the role has a fight power and a VIP level; neither
  // shows up in the report's extra data.
  EXPECT_EQ(reports[0].ext, "");
  EXPECT_EQ(reports[0].subUserName, firstSub(adaptertest::kPlayer).username);
  EXPECT_TRUE(log.contains("渠道上传角色信息：提交成功"));

  TesselRoleInfo nameless = role();
  nameless.gameRoleName.reset();
  adapter->updateRoleInfoWith(nameless);
  settle();
  // A role without a name is stopped before the server: the log says the data is incomplete, and
  // the server still has just the one earlier report.
  EXPECT_TRUE(log.contains("渠道上传角色信息：信息不全"));
  EXPECT_EQ(channel->roleReports().size(), 1u);

  // The server refuses with a text of its own, but the adapter logs its fixed connection-failure
  // line. The core is not told about the outcome of a role report in either case.
  channel->script("User/setRole", Value{{"z", 0}, {"x", "角色上报失败"}});
  adapter->updateRoleInfoWith(role(), false);
  settle();
  EXPECT_TRUE(log.contains("渠道上传角色信息：服务连接失败"));
  EXPECT_TRUE(heardAs(kRecharge).empty());
}

TEST_F(TesselChannelTest, APaymentOpensThePayScreenForTheOrderAndItsOutcomeReachesTheCore) {
  logIn();
  offerPlatformCoins("10000");
  struct Case {
    float amount;
    const char* money;
  } cases[] = {{0.1f, "0.10"}, {6, "6.00"}, {648, "648.00"}};
  // The counter names the orders T-1 to T-3 and is also the number of recharge notifications
  // expected so far, so a missing or doubled one fails in the round where it happens.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    const std::string orderId = "T-" + std::to_string(++n);
    EXPECT_EQ(adapter->buyOrderId(orderId, product(c.amount), role()), 0);
    pass();
    ASSERT_TRUE(payScreenShown()) << driver.describe();
    EXPECT_EQ(channel::WCPayPending::shared().amount, c.money);
    EXPECT_EQ(channel::WCPayPending::shared().roleId, "r-9");
    EXPECT_EQ(channel::WCPayPending::shared().serverId, "s1");
    EXPECT_EQ(channel::WCPayPending::shared().productName, "钻石礼包");
    EXPECT_EQ(channel::WCPayPending::shared().productDesc, "60钻石");
    tapPay();
    // The order id travels to the server in parameter "y", which ties the payment to the order the
    // core asked for.
    EXPECT_EQ(channel->calls(kPtbPath).back().params["y"].stringValue(), orderId) << "the attach is the order id";
    ASSERT_EQ(heardAs(kRecharge).size(), static_cast<std::size_t>(n));
    // The orderId is the core's own and the cpOrderId is the game's, taken from the product's
    // productOrderID. The sdkOrderId is sent empty.
    EXPECT_EQ(heardAs(kRecharge).back().userInfo, (Value{{"error", 0},
                                                         {"msg", "recharge message"},
                                                         {"orderId", orderId},
                                                         {"cpOrderId", "cp-7"},
                                                         {"sdkOrderId", ""}}));
    EXPECT_FALSE(payScreenShown());
  }
  // The cooperater holds one order at a time, so after three payments only the last one, with its
  // product and role, can be read from it.
  TesselChannelCooperater& cooperater = TesselChannelCooperater::defaultCooperater();
  EXPECT_EQ(cooperater.orderId, "T-3");
  EXPECT_EQ(cooperater.productInfo, product(648));
  EXPECT_EQ(cooperater.roleInfo, role());

  // A refusal, whatever its code, is a failure.
  channel->withState([](sim::ChannelState& s) { s.pay().refusal = "支付通道维护中"; });
  TesselProductInfo noGameOrder = product(6);
  // Without the game's order id the payload has no "cpOrderId" key at all, where an empty id would
  // have been sent as "".
  noGameOrder.productOrderID.reset();
  adapter->buyOrderId("T-9", noGameOrder, role());
  pass();
  tapPay();
  EXPECT_EQ(heardAs(kRecharge).back().userInfo,
            (Value{{"error", -31}, {"msg", "recharge message"}, {"orderId", "T-9"}, {"sdkOrderId", ""}}));
  EXPECT_EQ(heardAs(kLogout).size(), 0u);
}

TEST_F(TesselChannelTest, EveryOpenUrlFormHandsTheUrlToTheChannelSdk) {
  start();
  const std::string scheme = std::string(VorlixSDK::kSchemePrefix) + adaptertest::kGameId;
  platform::Application& application = platform::Application::sharedApplication();
  struct Form {
    const char* name;
    std::function<std::int64_t(const std::string&)> open;
  } forms[] = {
      {"openURL:application:", [&](const std::string& url) { return adapter->openURL(url, application); }},
      {"openURL:sourceApplication:application:annotation:",
       [&](const std::string& url) { return adapter->openURL(url, "com.pexa.box", application, Value()); }},
      {"openURL:application:options:",
       [&](const std::string& url) { return adapter->openURL(url, application, Value::dictionary()); }},
  };
  channel::ShareVale& share = channel::ShareVale::sharedInstance();
  int n = 0;
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    // Each form gets its own user name and password, so a form that handed nothing on would still
    // show the values of the one before and fail.
    const std::string name = "boxplayer" + std::to_string(++n);
    EXPECT_EQ(form.open(scheme + "://VOR_QUICK&" + name + "&pw" + std::to_string(n)), 0);
    EXPECT_EQ(share.userName(), name);
    EXPECT_EQ(share.passWord(), "pw" + std::to_string(n));
    // The return value does not tell the two apart: a URL whose scheme carries another game id
    // answers 0 as well, so only the unchanged user name shows that it was ignored.
    EXPECT_EQ(form.open("VorlixOrviPayScheme9999://VOR_QUICK&other&pw"), 0) << "another game's URL is ignored";
    EXPECT_EQ(share.userName(), name);
  }
}

TEST_F(TesselChannelTest, SupportedOrientationsAreTheChannelSdksAnswer) {
  adaptertest::writePlist(
      app.bundleDir() / "Info.plist",
      Value{{"UISupportedInterfaceOrientations",
             Value::array({"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"})}});
  platform::Application& application = platform::Application::sharedApplication();
  EXPECT_EQ(adapter->supportedInterfaceOrientationsForWindow(application, window.get()),
            VorlixSDK::application_supportedInterfaceOrientationsForWindow(application, window.get()));
  // 26 is 2 + 8 + 16, portrait and both landscape directions, although the Info.plist names only
  // one landscape. A null window is accepted here and gets this answer too.
  EXPECT_EQ(adapter->supportedInterfaceOrientationsForWindow(application, nullptr), 26u);
}

}  // namespace
