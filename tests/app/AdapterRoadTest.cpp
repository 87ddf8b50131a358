// The shell's calls through the aggregation SDK down to its channel adapter.
#include <gtest/gtest.h>

#include "aggregation/core/SDKCooperater.h"
#include "aggregation/core/TesselSDKPayOrderInfo.h"
#include "app/AppDelegate.h"
#include "app/ChannelSDK.h"
#include "app/CorvSDKOrderInfo.h"
#include "app/CorvSDKRoleInfo.h"
#include "app/CorvSuperSDK.h"
#include "app/CorvSuperSDKData.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "sim/publisher/PublisherSim.h"
#include "tests/app/AppTestBundle.h"
#include "tests/app/DelegateRecorder.h"
#include "tests/app/FakeAdapter.h"
#include "tests/support/TestProcess.h"

namespace {

using app::CorvSuperSDK;
using platform::Application;
using platform::Value;

// Joins the shell to a fake adapter below it and a simulated publisher beside it. Tests call the
// shell, then read either the selectors recorded by the adapter or the requests received by the
// publisher.
class AdapterRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The publisher is started first because the bundle is written from it. A fatal failure in
    // SetUp also keeps the test body from running.
    ASSERT_TRUE(publisher.start());
    apptest::writePublisherBundle(process, publisher);
    adapter = apptest::FakeAdapter::install();
  }
  // The default channel is shared by the whole process, so the fake has to be removed or it would
  // still be installed for the next test.
  void TearDown() override { aggregation::TesselChannelProtocol::setDefaultChannel(nullptr); }
  // Hands over the recorded calls and leaves the list empty, so each check sees only what happened
  // since the previous one.
  std::vector<std::string> take() { return std::exchange(adapter->calls, {}); }

  // Members are built in this order and destroyed in reverse, so the process environment exists
  // before the publisher and outlasts it.
  corvtest::TestProcess process;
  sim::PublisherSim publisher;
  std::shared_ptr<apptest::FakeAdapter> adapter;
};

TEST_F(AdapterRoadTest, RoleEventsReportTheRoleWithTheCreateFlagAndAskForTheToolbar) {
  app::CorvSDKRoleInfo role;
  role.roleID = "r9";
  role.roleName = "Ann";
  role.roleLevel = "12";
  role.roleVip = "3";
  role.serverID = "s1";
  role.serverName = "One";
  struct Case {
    std::string event;
    const char* call;
  };
  // Only "createRole" sets the create flag. An empty event and the text "(null)" are handled like
  // entering a server: the role is still reported, and the toolbar is requested after it.
  for (const Case& c :
       {Case{"createRole", "updateRoleInfoWith:isCreate: YES"}, Case{"enterServer", "updateRoleInfoWith:isCreate: NO"},
        Case{"", "updateRoleInfoWith:isCreate: NO"}, Case{"(null)", "updateRoleInfoWith:isCreate: NO"}}) {
    CorvSuperSDK::shareCorvSuperSDK().sendEvent(c.event, role);
    EXPECT_EQ(take(), (std::vector<std::string>{c.call, "showToolBar: 1"})) << c.event;
  }
  ASSERT_TRUE(adapter->role);
  EXPECT_EQ(adapter->role->gameRoleID, "r9");
  EXPECT_EQ(adapter->role->gameRoleName, "Ann");
  EXPECT_EQ(adapter->role->serverId, "s1");
  EXPECT_EQ(adapter->role->serverName, "One");
  EXPECT_EQ(adapter->role->gameUserLevel, "12");
  // The shell's VIP level was "3", yet the adapter gets "0", so this field does not follow the
  // shell's role. Balance and party have no source here and arrive as fixed texts.
  EXPECT_EQ(adapter->role->vipLevel, "0");
  EXPECT_EQ(adapter->role->gameUserBalance, "0");
  EXPECT_EQ(adapter->role->partyName(), "无");
}

// With parent channel code 9999 the goods id is replaced by the literal "productlist.name"; with
// 977 the order keeps the id from the normal conversion.
TEST_F(AdapterRoadTest, ATestParentPackageNamesTheGoodsOfAPublisherOrder) {
  app::CorvSDKOrderInfo order;
  order.orderID = "T-1";
  order.amount = "6";
  order.productID = "p6";
  order.productName = "60 gems";
  order.userdata = "T-1";
  auto& facade = CorvSuperSDK::shareCorvSuperSDK();
  for (const char* code : {"9999", "977"}) {
    adapter->code = code;
    platform::LogCapture logs;
    // Orders pile up across both rounds, so the count taken before paying is what lets the wait
    // recognise this round's order.
    std::size_t before = publisher.orders().size();
    facade.pay(order);
    // The wait ends after 20 seconds at the latest. Draining the loop afterwards lets the work
    // that follows the order finish before the log is read.
    platform::mainLoop().runUntil([&] { return publisher.orders().size() > before; }, platform::seconds(20));
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
    // The expected text comes from the shell's own conversion with at most one field changed, so
    // the log must match the complete description.
    auto expected = app::ChannelSDK::payOrderInfo(order);
    if (std::string(code) == "9999") expected->setGoodsID(Value("productlist.name"));
    EXPECT_TRUE(logs.contains("原始orderInfo" + expected->description())) << code;
  }
}

TEST_F(AdapterRoadTest, LoginAndLogoutReachTheAdapterAndTheLoginCarriesItsUserId) {
  auto delegate = std::make_shared<apptest::DelegateRecorder>();
  CorvSuperSDK::shareCorvSuperSDK().delegate = delegate;
  // No start-up runs in this test. Without the flag the aggregation SDK would hold the login back
  // and the adapter would record nothing.
  aggregation::SDKCooperater::shareCooperater().isInitSuccess = true;
  CorvSuperSDK::shareCorvSuperSDK().login();
  EXPECT_EQ(take(), std::vector<std::string>{"login"});
  CorvSuperSDK::shareCorvSuperSDK().logout();
  EXPECT_EQ(take(), (std::vector<std::string>{"logout", "hideToolBar"}));

  // Both facts must be in place before the notification is posted, because the shell's login
  // request is built in response to it.
  adapter->user = "player-7";
  adapter->code = "711";
  platform::NotificationCenter::defaultCenter().post(aggregation::kTesselTPLoginNotification, nullptr,
                                                     Value{{"error", 0}, {"user_token", "tok"}});
  platform::mainLoop().runUntil([&] { return !delegate->results.empty(); }, platform::seconds(20));
  auto calls = publisher.calls(sim::PublisherSim::kLoginPath);
  ASSERT_EQ(calls.size(), 1u);
  // The notification carries only a token, so the user id in the request must have been read from
  // the adapter. The channel code comes from there too and is also kept in the shell's shared
  // data.
  EXPECT_EQ(calls[0].params["uid"], Value("player-7"));
  EXPECT_EQ(calls[0].params["channel_code"], Value("711"));
  EXPECT_EQ(app::CorvSuperSDKData::shareCorvSuperSDKData().sdkchannel, Value("711"));
  ASSERT_EQ(delegate->results.size(), 1u);
  EXPECT_TRUE(delegate->results[0].first);
}

TEST_F(AdapterRoadTest, TheApplicationsEventsReachTheAdapterThroughTheFacade) {
  auto delegate = std::make_shared<app::AppDelegate>();
  auto& application = Application::sharedApplication();
  application.launch(delegate);
  // Discards whatever launching recorded, so the list below holds only the later transitions.
  take();
  application.enterBackground();
  application.moveToForeground();
  application.terminate();
  // One shell event can give two adapter calls: going to the background first resigns active, and
  // so does terminating, even straight from the foreground.
  EXPECT_EQ(take(), (std::vector<std::string>{"applicationWillResignActive:", "applicationDidEnterBackground:",
                                              "applicationWillEnterForeground:", "applicationDidBecomeActive:",
                                              "applicationWillResignActive:", "applicationWillTerminate:"}));

  delegate->openURL(application, "corv://a", Value());
  delegate->openURL(application, "corv://b", "com.other", Value());
  delegate->handleOpenURL(application, "corv://c");
  delegate->didRegisterForRemoteNotificationsWithDeviceToken(application, platform::Bytes{1, 2, 3});
  // Each way of opening an address keeps its own selector instead of being merged into one. The
  // device token arrives as Base64 text: bytes 1, 2, 3 become AQID.
  EXPECT_EQ(take(), (std::vector<std::string>{"openURL:application:options: corv://a",
                                              "openURL:sourceApplication:application:annotation: corv://b com.other",
                                              "openURL:application: corv://c",
                                              "application:didRegisterForRemoteNotificationsWithDeviceToken: AQID"}));

  auto& facade = CorvSuperSDK::shareCorvSuperSDK();
  EXPECT_EQ(facade.supportedInterfaceOrientationsForWindow(application, nullptr), CorvSuperSDK::kAllOrientations);
  // Codes 711 and 39 narrow the orientations to the mask 2. Code 40, right next to 39, gets the
  // full mask again, so the match is exact and the code is read anew on each call.
  for (const char* code : {"711", "39"}) {
    adapter->code = code;
    EXPECT_EQ(facade.supportedInterfaceOrientationsForWindow(application, nullptr), 2u) << code;
  }
  adapter->code = "40";
  EXPECT_EQ(facade.supportedInterfaceOrientationsForWindow(application, nullptr), CorvSuperSDK::kAllOrientations);
}

}  // namespace
