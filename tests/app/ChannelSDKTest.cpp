/*
 * Tests the channel bridge that sits between the game, the publisher and the aggregation SDK,
 * mostly through the shared facade. An order for the publisher's endpoint is created there first
 * and goes on to the aggregation SDK once a reply with code 0 arrives; other orders go on at once,
 * and amounts out of range are refused. Login and logout notifications travel the other way, to
 * the publisher's login and to the delegate. The bundle must be written before the facade is first
 * used, and the publisher's request count is cumulative, so tests with several rows keep a running
 * total for settle().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "aggregation/core/SDKCooperater.h"
#include "aggregation/core/TesselSDKGameRoleInfo.h"
#include "aggregation/core/TesselSDKPayOrderInfo.h"
#include "app/ChannelSDK.h"
#include "app/CorvGameView.h"
#include "app/CorvSDKOrderInfo.h"
#include "app/CorvSDKRoleInfo.h"
#include "app/CorvSuperSDK.h"
#include "app/CorvSuperSDKData.h"
#include "app/publisher/CorvNetwork.h"
#include "app/views/CorvSDKLoadingView.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "sim/publisher/PublisherSim.h"
#include "tests/app/AppTestBundle.h"
#include "tests/app/DelegateRecorder.h"
#include "tests/app/FakeAdapter.h"
#include "tests/support/TestProcess.h"

namespace {

using app::ChannelSDK;
using app::CorvSuperSDK;
using app::CorvSuperSDKData;
using platform::Value;

// The values differ from field to field, so a swapped field shows up in a check. roleVip,
// callbackURL and sign are filled in although they are not passed on, so that the tests can prove
// their absence.
app::CorvSDKOrderInfo sampleOrder() {
  app::CorvSDKOrderInfo order;
  order.orderID = "T-1";
  order.amount = "6.00";
  order.productID = "p6";
  order.productName = "60 gems";
  order.productDesc = "a bag";
  order.callbackURL = "https://cb.test/n";
  order.roleID = "r9";
  order.roleName = "Ann&Bo";
  order.roleLevel = "12";
  order.roleVip = "3";
  order.serverID = "s1";
  order.serverName = "One";
  order.userdata = "T-1|x=1";
  order.sign = "abc";
  return order;
}

class ChannelBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(publisher.start());
    // Has to come before the first shareCorvSuperSDK(): that access makes the bridge and reads the
    // bundle.
    apptest::writePublisherBundle(process, publisher);
    delegate = std::make_shared<apptest::DelegateRecorder>();
    CorvSuperSDK::shareCorvSuperSDK().delegate = delegate;
    window = std::make_shared<platform::Window>();
    window->setRootViewController(std::make_shared<platform::ViewController>());
    window->makeKeyAndVisible();
  }
  // at(0) throws when the facade has no bridge, and the cast throws when the bridge is of another
  // type. Called as a bare statement, it just checks both before notifications are posted.
  ChannelSDK& bridge() { return dynamic_cast<ChannelSDK&>(*CorvSuperSDK::shareCorvSuperSDK().sdkArr.at(0)); }
  static void post(const char* name, Value info) {
    platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
  }
  // Waits until the publisher has seen `count` requests and the client has handled the answers.
  void settle(std::size_t count) {
    // count is the total so far, not the number still to come. The outcome of the wait is
    // unchecked; the callers look at the stored orders or calls afterwards.
    platform::mainLoop().runUntil([&] { return publisher.requestCount() >= count; }, platform::seconds(20));
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  }
  // This line is logged when the aggregation SDK starts a payment; its absence is how the tests
  // tell that an order stopped earlier.
  static bool handedToAggregation(const platform::LogCapture& logs) { return logs.contains("开始充值"); }

  corvtest::TestProcess process;
  sim::PublisherSim publisher;
  std::shared_ptr<apptest::DelegateRecorder> delegate;
  std::shared_ptr<platform::Window> window;
};

TEST_F(ChannelBridgeTest, TheFacadeMakesOneBridgeThatReadsTheBundleConfiguration) {
  auto& facade = CorvSuperSDK::shareCorvSuperSDK();
  ASSERT_EQ(facade.sdkArr.size(), 1u);
  // The first access to the facade has already made the bridge. A second one could react to the
  // same notifications and double their effect.
  facade.initSDK();
  EXPECT_EQ(facade.sdkArr.size(), 1u) << "a later initSDK adds no second bridge";
  auto& data = CorvSuperSDKData::shareCorvSuperSDKData();
  EXPECT_EQ(data.appid, Value("10086"));
  EXPECT_EQ(data.channel, Value("3"));
  EXPECT_EQ(data.subchid, Value("0"));
  EXPECT_EQ(data.orderUrl, Value(publisher.orderUrl()));
  EXPECT_EQ(data.loginUrl, Value(publisher.loginUrl()));
  EXPECT_EQ(data.sdkappid, Value("1001"));
  EXPECT_EQ(data.sdkgameid, Value("2002"));
  EXPECT_EQ(data.sdkappkey, Value("key-1001"));
  // The bundle has no gameid key, so the field stays none rather than turning into empty text.
  EXPECT_TRUE(data.gameid.isNone());
}

// Does without the fixture, which would write the full bundle; here the file holds appid alone.
TEST(ChannelBridgeConfiguration, MissingKeysStayMissing) {
  corvtest::TestProcess process;
  apptest::writeBundlePlist(process, "CorvSuperSDK.plist", Value{{"appid", "7"}});
  CorvSuperSDK::shareCorvSuperSDK();
  auto& data = CorvSuperSDKData::shareCorvSuperSDKData();
  EXPECT_EQ(data.appid, Value("7"));
  EXPECT_TRUE(data.loginUrl.isNone());
  EXPECT_TRUE(data.orderUrl.isNone());
  EXPECT_TRUE(data.sdkappkey.isNone());
  EXPECT_NE(data.configurationProblem.find("names no \"loginUrl\""), std::string::npos);
}

TEST(ChannelBridgeConfiguration, AFileThatCannotBeUsedIsNamedOnceWithWhatIsWrong) {
  const std::pair<const char*, std::function<void(corvtest::TestProcess&)>> cases[] = {
      {"missing", [](corvtest::TestProcess&) {}},
      {"a directory", [](auto& p) { std::filesystem::create_directories(p.bundleDir() / "CorvSuperSDK.plist"); }},
      {"does not hold a dictionary",
       [](auto& p) { apptest::writeBundlePlist(p, "CorvSuperSDK.plist", Value::array({"loginUrl"})); }},
      {"garbage", [](auto& p) { std::ofstream(p.bundleDir() / "CorvSuperSDK.plist") << "garbage"; }},
  };
  for (const auto& [said, damage] : cases) {
    SCOPED_TRACE(said);
    // A new process for each row gives a new bundle directory and a facade that reads it again.
    // The log capture starts before that first access so that it sees the line.
    corvtest::TestProcess process;
    damage(process);
    platform::LogCapture log;
    CorvSuperSDK::shareCorvSuperSDK();
    const std::string& problem = CorvSuperSDKData::shareCorvSuperSDKData().configurationProblem;
    EXPECT_NE(problem.find("CorvSuperSDK.plist"), std::string::npos) << problem;
    std::size_t named = 0;
    // Adds one for each line that contains the problem text, so a total of 1 means it was said
    // once and not repeated.
    for (const auto& line : log.lines()) named += line.message.find(problem) != std::string::npos;
    EXPECT_EQ(named, 1u) << problem;
  }
}

TEST_F(ChannelBridgeTest, TheGameRecordsBecomeTheAggregationRecords) {
  app::CorvSDKRoleInfo role;
  role.roleID = "r9";
  role.roleName = "Ann";
  role.roleLevel = "12";
  role.roleVip = "3";
  role.serverID = "s1";
  role.serverName = "One";
  role.roleCreatTime = "1700000000";
  role.rolePower = "9000";
  // The role has VIP level 3, a creation time and a power of 9000, yet the record shows "0" for
  // all three: they are not taken from the role.
  auto info = ChannelSDK::gameRoleInfo(role);
  EXPECT_EQ(info->serverName(), Value("One"));
  EXPECT_EQ(info->gameRoleName(), Value("Ann"));
  EXPECT_EQ(info->serverId(), Value("s1"));
  EXPECT_EQ(info->gameRoleID(), Value("r9"));
  EXPECT_EQ(info->gameUserBalance(), "0");
  EXPECT_EQ(info->vipLevel(), "0") << "the role's VIP level is not passed on";
  EXPECT_EQ(info->gameUserLevel(), "12");
  EXPECT_EQ(info->partyName(), Value("无"));
  EXPECT_EQ(info->creatTime(), "0") << "nor its creation time";
  EXPECT_EQ(info->fightPower(), "0");

  auto order = sampleOrder();
  auto orderRole = ChannelSDK::gameRoleInfo(order);
  EXPECT_EQ(orderRole->gameRoleName(), Value("Ann&Bo"));
  EXPECT_EQ(orderRole->serverId(), Value("s1"));
  EXPECT_EQ(orderRole->gameUserLevel(), "12");
  EXPECT_EQ(orderRole->vipLevel(), "0");

  struct Case {
    std::string amount;
    float want;
  };
  // 6.0 and 6.5 are exact in binary, so the floats can be compared with EXPECT_EQ. Text that is no
  // number, "(null)" included, becomes 0 rather than an error.
  for (const Case& c : {Case{"6.00", 6.0f}, Case{"6.5", 6.5f}, Case{"(null)", 0.0f}, Case{"abc", 0.0f}}) {
    order.amount = c.amount;
    auto pay = ChannelSDK::payOrderInfo(order);
    EXPECT_EQ(pay->amount(), c.want) << c.amount;
    EXPECT_EQ(pay->count(), 1u);
    EXPECT_EQ(pay->goodsID(), Value("p6"));
    EXPECT_EQ(pay->productName(), Value("60 gems"));
    EXPECT_EQ(pay->cpOrderID(), Value("T-1"));
    EXPECT_EQ(pay->callbackUrl(), Value("")) << "the game's callback URL is not passed on";
    EXPECT_EQ(pay->extrasParams(), Value("T-1|x=1"));
    EXPECT_TRUE(pay->productDesc().isNone());
  }
}

TEST_F(ChannelBridgeTest, AnOrderForThePublisherEndpointIsCreatedThereFirst) {
  auto loading = app::CorvSDKLoadingView::sharedView();
  platform::LogCapture logs;
  auto order = sampleOrder();
  order.amount = "6.5";
  CorvSuperSDK::shareCorvSuperSDK().pay(order);
  // pay() returns before the answer is handled, as the loop has not run yet: the overlay is up and
  // nothing has gone to the aggregation SDK.
  EXPECT_FALSE(loading->isHidden()) << "the overlay covers the order's creation";
  EXPECT_FALSE(handedToAggregation(logs));
  settle(1);
  EXPECT_TRUE(loading->isHidden());
  EXPECT_TRUE(handedToAggregation(logs));
  // Compares the logged text with a fresh conversion of the same order, so what the description
  // shows must be unchanged by the wait for the publisher.
  EXPECT_TRUE(logs.contains("原始orderInfo" + ChannelSDK::payOrderInfo(order)->description()))
      << "the converted order reaches the aggregation SDK";

  auto orders = publisher.orders();
  ASSERT_EQ(orders.size(), 1u);
  const Value& p = orders[0].params;
  EXPECT_EQ(p["amount"], Value("6.5"));
  // Whole units times ten: 6.5 is cut to 6, which gives 60 and not 65.
  EXPECT_EQ(p["getamount"], Value("60"));
  EXPECT_EQ(p["wareid"], Value("p6"));
  EXPECT_EQ(p["userdata"], Value("T-1|x=1"));
  EXPECT_EQ(p["txid"], Value("T-1"));
  EXPECT_EQ(p["roleid"], Value("r9"));
  EXPECT_EQ(p["rolename"], Value("Ann&Bo")) << "encoded once, arriving intact";
  EXPECT_EQ(p["appid"], Value("10086"));
  EXPECT_EQ(p["channelid"], Value("3"));
  EXPECT_EQ(p["source_type"], Value("ios"));
  EXPECT_NE(p["deviceid"], Value("r9")) << "the advertising id, never the role id";
  EXPECT_FALSE(p.contains("sign"));

  // An amount that is no number is still sent, with a getamount of 0.
  order.amount = "abc";
  CorvSuperSDK::shareCorvSuperSDK().pay(order);
  settle(2);
  ASSERT_EQ(publisher.orders().size(), 2u);
  EXPECT_EQ(publisher.orders()[1].params["getamount"], Value("0"));
}

// "getamount" is ten times the whole units of what the aggregation order charges (the
// amount as a 32-bit float), whatever form the page wrote the amount in; an amount whose
// tenfold is past 64 bits is refused, as a number's text or as the page's text.
TEST_F(ChannelBridgeTest, GetamountIsTenfoldTheChargedAmountAndAnAmountPastSixtyFourBitsIsRefused) {
  auto loading = app::CorvSDKLoadingView::sharedView();
  // At 214748365 neighbouring 32-bit floats are 16 apart, so the order holds 214748368 and the
  // tenfold is 2147483680, also past a 32-bit integer. 576460752303423488 is 2^59; ten times that
  // is about 5.76e18 and fits below the 64-bit limit of about 9.22e18, while 2^60 gives about
  // 1.15e19 and is refused. The negative rows mirror this below zero, where -6.5 is cut to -6,
  // toward zero, and not to -7.
  struct {
    const char* amount;
    const char* getamount;  // null: refused before any request
  } cases[] = {
      {"6.5", "60"},
      {"-6.5", "-60"},
      {"100000", "1000000"},
      {"1e+05", "1000000"},
      {"214748365", "2147483680"},  // the float the order charges holds 214748368
      {"576460752303423488", "5764607523034234880"},
      {"-576460752303423488", "-5764607523034234880"},
      {"1152921504606846976", nullptr},
      {"-1152921504606846976", nullptr},
      {"99999999999999999999", nullptr},
      {"1e+21", nullptr},
      {"1e999", nullptr},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    platform::LogCapture logs;
    auto order = sampleOrder();
    order.amount = c.amount;
    CorvSuperSDK::shareCorvSuperSDK().pay(order);
    if (c.getamount) {
      // Goes up only for rows that are sent, since the publisher's total is never reset here; a
      // refused row must leave it where it is.
      settle(++sent);
      ASSERT_EQ(publisher.orders().size(), sent);
      EXPECT_EQ(publisher.orders().back().params["getamount"].description(), c.getamount);
      EXPECT_EQ(publisher.orders().back().params["amount"].description(), c.amount);
      EXPECT_TRUE(logs.contains("原始orderInfo" + ChannelSDK::payOrderInfo(order)->description()));
      continue;
    }
    // Running the loop until idle gives a request sent by mistake the time to arrive before the
    // count is checked.
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
    EXPECT_EQ(publisher.requestCount(), sent) << "nothing is sent";
    EXPECT_TRUE(loading->isHidden());
    EXPECT_FALSE(handedToAggregation(logs));
    EXPECT_TRUE(logs.contains(c.amount));
    platform::UIDriver driver;
    ASSERT_TRUE(driver.exists("订单金额超出范围，无法下单")) << driver.describe();
    // Closed before the next row, so that the next notice found is that row's own.
    driver.tap("确定");
    EXPECT_FALSE(driver.exists("订单金额超出范围，无法下单"));
  }
}

// The page's order as the game view reads it: a whole number reaches the publisher in
// plain decimal with its tenfold, and an amount too large is refused as a number as it
// is as text.
TEST_F(ChannelBridgeTest, APageOrderReachesThePublisherAsThePhoneWritesItsNumbers) {
  auto view = app::CorvGameView::create();
  // The first four rows spell one amount in different ways, and the publisher must read "100000"
  // for each. 9007199254740992.0 is 2^53, whose tenfold 90071992547409920 must come out digit for
  // digit. 1e21 is past 64 bits even before it is multiplied.
  struct {
    const char* money;       // the JSON value the page posts
    const char* amount;      // what the publisher reads; null: refused
    const char* getamount;
  } cases[] = {
      {"100000.0", "100000", "1000000"},
      {"100000", "100000", "1000000"},
      {"\"100000\"", "100000", "1000000"},
      {"1e5", "100000", "1000000"},
      {"6.5", "6.5", "60"},
      {"9007199254740992.0", "9007199254740992", "90071992547409920"},
      {"1e21", nullptr, nullptr},
      {"\"1000000000000000000000\"", nullptr, nullptr},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money);
    platform::LogCapture logs;
    // The number is pasted into the JSON text as written, so 100000.0, 1e5 and "100000" reach the
    // client's own parser in those forms; building a Value first could lose the spelling.
    const std::string body = std::string(R"({"attach":"T-1","productid":"p6","money":)") + c.money + "}";
    view->gameView->postScriptMessage(app::CorvGameView::kPayMessage, Value(body));
    platform::mainLoop().drain();
    if (c.amount) {
      settle(++sent);
      ASSERT_EQ(publisher.orders().size(), sent);
      EXPECT_EQ(publisher.orders().back().params["amount"].description(), c.amount);
      EXPECT_EQ(publisher.orders().back().params["getamount"].description(), c.getamount);
      continue;
    }
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
    EXPECT_EQ(publisher.requestCount(), sent) << "nothing is sent";
    EXPECT_FALSE(handedToAggregation(logs));
    platform::UIDriver driver;
    ASSERT_TRUE(driver.exists("订单金额超出范围，无法下单")) << driver.describe();
    driver.tap("确定");
  }
}

TEST_F(ChannelBridgeTest, ARefusedOrFailedPublisherOrderStopsThere) {
  auto loading = app::CorvSDKLoadingView::sharedView();
  platform::LogCapture logs;
  // First a reply that refuses with code 1, then an HTTP 502. Both must take the overlay down, or
  // the player would be left behind it.
  publisher.refuseOrder(1, "订单创建失败");
  CorvSuperSDK::shareCorvSuperSDK().pay(sampleOrder());
  settle(1);
  EXPECT_TRUE(loading->isHidden());
  EXPECT_FALSE(handedToAggregation(logs));

  publisher.fault(sim::PublisherSim::kOrderPath, sim::RouteFault::withStatus(502));
  CorvSuperSDK::shareCorvSuperSDK().pay(sampleOrder());
  settle(2);
  EXPECT_TRUE(loading->isHidden());
  EXPECT_FALSE(handedToAggregation(logs));
  EXPECT_TRUE(delegate->results.empty()) << "the game hears nothing of a dropped order";
}

// A publisher order answered after a logout, or after a newer login, belongs to no one
// playing now: it goes no further than its line, and the overlay goes.
TEST_F(ChannelBridgeTest, APublisherOrderAnsweredAfterALogoutOrANewerLoginGoesNoFurther) {
  // Either event ends the session in which the order was placed. The logout row carries error 0,
  // because a logout notification with error 1 is ignored.
  struct {
    const char* what;
    Value notification;
    const char* name;
  } cases[] = {
      {"a logout", Value{{"error", 0}, {"msg", "logout"}}, aggregation::kTesselTPLogoutNotification},
      {"a newer login", Value{{"error", 0}, {"msg", "login success"}, {"user_token", "tok-2"}},
       aggregation::kTesselTPLoginNotification},
  };
  auto loading = app::CorvSDKLoadingView::sharedView();
  bridge();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::RouteFault held = sim::RouteFault::heldUntilReleased();
    held.times = 1;
    publisher.fault(sim::PublisherSim::kOrderPath, held);
    platform::LogCapture logs;
    CorvSuperSDK::shareCorvSuperSDK().pay(sampleOrder());
    // The session has to change while the order is out: a held count of 1 shows that the publisher
    // has the request and has not yet answered.
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return publisher.heldCount() == 1; }, platform::seconds(20)));
    post(c.name, c.notification);
    ASSERT_EQ(publisher.releaseHeld(), 1u);
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
    EXPECT_TRUE(loading->isHidden());
    EXPECT_FALSE(handedToAggregation(logs));
    EXPECT_EQ(logs.count("publisher order dropped"), 1u);
  }
  ASSERT_EQ(publisher.orders().size(), 2u) << "the publisher made both; the player pays for neither";
}

// A publisher order answered after the game asked for a newer one was superseded by it:
// only the latest order goes on to the aggregation SDK, whichever answer comes first, and
// the overlay stays while the latest order is out.
TEST_F(ChannelBridgeTest, APublisherOrderAnsweredAfterANewerOrderWasAskedGoesNoFurther) {
  auto loading = app::CorvSDKLoadingView::sharedView();
  bridge();
  auto older = sampleOrder();
  older.orderID = "T-old";
  auto newer = sampleOrder();
  newer.orderID = "T-new";
  // The two orders differ in their order id alone, so it is the id within the description that
  // tells which one was handed over.
  auto handed = [](const platform::LogCapture& logs, const app::CorvSDKOrderInfo& order) {
    return logs.contains("原始orderInfo" + ChannelSDK::payOrderInfo(order)->description());
  };
  std::size_t sent = 0;
  for (bool newerAnsweredFirst : {true, false}) {
    SCOPED_TRACE(newerAnsweredFirst ? "the newer order answered first" : "the older order answered first");
    sim::RouteFault held = sim::RouteFault::heldUntilReleased();
    // With one hold, the older order waits while the newer one is answered. With two, both wait
    // and are released together, so the older answer comes in when the newer order is already the
    // latest.
    held.times = newerAnsweredFirst ? 1 : 2;
    publisher.fault(sim::PublisherSim::kOrderPath, held);
    platform::LogCapture logs;
    CorvSuperSDK::shareCorvSuperSDK().pay(older);
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return publisher.heldCount() == 1; }, platform::seconds(20)));
    CorvSuperSDK::shareCorvSuperSDK().pay(newer);
    // Both orders reach the publisher whichever is answered first, so the total rises by two for
    // each pass: 2, then 4.
    sent += 2;
    if (newerAnsweredFirst) {
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return handed(logs, newer); }, platform::seconds(20)));
      EXPECT_TRUE(loading->isHidden());
    } else {
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return publisher.heldCount() == 2; }, platform::seconds(20)));
    }
    ASSERT_EQ(publisher.releaseHeld(), newerAnsweredFirst ? 1u : 2u);
    settle(sent);
    ASSERT_EQ(publisher.orders().size(), sent);
    EXPECT_TRUE(loading->isHidden());
    EXPECT_EQ(logs.count("开始充值"), 1u) << "one order reaches the aggregation SDK";
    EXPECT_TRUE(handed(logs, newer));
    EXPECT_FALSE(handed(logs, older));
    EXPECT_EQ(logs.count("publisher order dropped"), 1u) << "the older order's answer is dropped with its line";
  }

  // The overlay stays while the latest order is out, whatever the older one's answer.
  sim::RouteFault held = sim::RouteFault::heldUntilReleased();
  held.times = 1;
  publisher.fault(sim::PublisherSim::kOrderPath, held);
  platform::LogCapture logs;
  CorvSuperSDK::shareCorvSuperSDK().pay(older);
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return publisher.heldCount() == 1; }, platform::seconds(20)));
  // Changes the rule for later requests; the older order stays held, and releaseHeld() below still
  // finds it.
  publisher.fault(sim::PublisherSim::kOrderPath, sim::RouteFault::hanging());
  CorvSuperSDK::shareCorvSuperSDK().pay(newer);
  // The newer request must have arrived before the clock is moved, as its timeout is what ends it.
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return publisher.requestCount() == sent + 2; },
                                            platform::seconds(20)));
  ASSERT_EQ(publisher.releaseHeld(), 1u);
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return logs.contains("publisher order dropped"); },
                                            platform::seconds(20)));
  EXPECT_FALSE(loading->isHidden()) << "the newer order is still out";
  // The hanging order gets no answer, so the client's own timeout has to take the overlay down,
  // and an order that timed out must not go on.
  platform::mainLoop().advance(app::CorvNetwork::kTimeout);
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return loading->isHidden(); }, platform::seconds(20)));
  EXPECT_FALSE(handedToAggregation(logs));
}

// Only a reply that is a JSON object whose "code" reads as 0 confirms the publisher's
// order; the code is read as the client reads it everywhere ("0" as text is 0). Any
// other reply drops the order as a refusal does, with a line that says why.
TEST_F(ChannelBridgeTest, OnlyAnObjectWhoseCodeIsZeroLetsThePublisherOrderGoOn) {
  auto loading = app::CorvSDKLoadingView::sharedView();
  // logged is null for the rows that go on. A missing code and a null code share one reason, and
  // "2" as text is read as 2 and refused just as a number is.
  struct {
    const char* what;
    const char* reply;
    bool goesOn;
    const char* logged;  // what the line says of a dropped order
  } cases[] = {
      {"an unclosed object", R"({"code":0,"data":{"orderid":"P1"})", false, "not a JSON object"},
      {"a trailing comma", R"({"code":0,"data":{"orderid":"P1"},})", false, "not a JSON object"},
      {"an empty array", "[]", false, "not a JSON object"},
      {"a string", R"("ok")", false, "not a JSON object"},
      {"empty", "", false, "not a JSON object"},
      {"an object without a code", R"({"data":{"orderid":"P1"}})", false, "no \"code\""},
      {"a null code", R"({"code":null,"data":{"orderid":"P1"}})", false, "no \"code\""},
      {"a code that is no number", R"({"code":"ok","data":{"orderid":"P1"}})", false, "not a number"},
      {"a refusal", R"({"code":1,"msg":"订单创建失败"})", false, "refused, code 1"},
      {"a refusal as text", R"({"code":"2","msg":"订单创建失败"})", false, "refused, code 2"},
      {"success", R"({"code":0,"data":{"orderid":"P1"}})", true, nullptr},
      {"success with the code as text", R"({"code":"0","data":{"orderid":"P1"}})", true, nullptr},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Sends the row's text as the whole body, so the well-formed rows take the same road as the
    // broken ones.
    sim::RouteFault reply = sim::RouteFault::malformed(c.reply);
    reply.times = 1;
    publisher.fault(sim::PublisherSim::kOrderPath, reply);
    platform::LogCapture logs;
    CorvSuperSDK::shareCorvSuperSDK().pay(sampleOrder());
    settle(++sent);
    EXPECT_TRUE(loading->isHidden());
    EXPECT_EQ(handedToAggregation(logs), c.goesOn);
    // One line has to hold both "publisher order" and the row's reason. A row that goes on gives
    // no reason, so for it any line naming the publisher order counts, and there must be none.
    bool explained = false;
    for (const auto& line : logs.lines())
      explained |= line.message.find("publisher order") != std::string::npos &&
                   line.message.find(c.logged ? c.logged : "") != std::string::npos;
    EXPECT_EQ(explained, !c.goesOn);
  }
  EXPECT_TRUE(delegate->results.empty()) << "the game hears nothing of a dropped order";
}

TEST_F(ChannelBridgeTest, AnyOtherOrderUrlGoesToTheAggregationSdkAtOnce) {
  auto& data = CorvSuperSDKData::shareCorvSuperSDKData();
  const std::string publisherUrl = publisher.orderUrl();
  std::string otherScheme = publisherUrl;
  // Replaces what stands before the colon and leaves the host, port and path as they were.
  otherScheme.replace(0, otherScheme.find(':'), "https");
  // The URL has to match as a whole: a trailing slash or another scheme is enough to make it a
  // different endpoint, and so is having none.
  for (const Value& url : {Value(publisherUrl + "/"), Value(otherScheme), Value(), Value("")}) {
    data.orderUrl = url;
    platform::LogCapture logs;
    CorvSuperSDK::shareCorvSuperSDK().pay(sampleOrder());
    // Checked without running the loop: with no publisher order to wait for, pay() hands the order
    // over before it returns.
    EXPECT_TRUE(handedToAggregation(logs)) << url.description();
  }
  ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  EXPECT_EQ(publisher.requestCount(), 0u);
}

// The aggregation order charges the amount as a 32-bit float: one that no float holds
// would leave as a null amount, so it is refused on the road without a publisher order
// too, as the publisher's road refuses it.
TEST_F(ChannelBridgeTest, AnAmountPastWhatTheOrderCanChargeIsRefusedOnEveryRoad) {
  // With another endpoint the order skips the publisher and the limit on the tenfold with it: 3e38
  // goes on here although its tenfold is far past 64 bits.
  CorvSuperSDKData::shareCorvSuperSDKData().orderUrl = Value("https://elsewhere.test/order");
  // The largest 32-bit float is about 3.4e38, so 3e38 fits and 4e38 does not, on either side of
  // zero; 1e999 is past a double as well.
  struct {
    const char* amount;
    bool goesOn;
  } cases[] = {
      {"3e38", true}, {"-3e38", true}, {"4e38", false}, {"-4e38", false}, {"1e999", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    platform::LogCapture logs;
    auto order = sampleOrder();
    order.amount = c.amount;
    CorvSuperSDK::shareCorvSuperSDK().pay(order);
    EXPECT_EQ(handedToAggregation(logs), c.goesOn);
    if (c.goesOn) continue;
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
    platform::UIDriver driver;
    ASSERT_TRUE(driver.exists("订单金额超出范围，无法下单")) << driver.describe();
    driver.tap("确定");
  }
  ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  EXPECT_EQ(publisher.requestCount(), 0u);
}

TEST_F(ChannelBridgeTest, AggregationLoginsReachThePublisherAndLogoutsTheRootController) {
  bridge();
  // The adapter's user differs from the uid "9" in the notification below, so the request shows
  // which of the two was used.
  apptest::FakeAdapter::install()->user = "player-9";
  // Error -2 sends nothing and tells the delegate nothing, unlike error -3 in the next test, which
  // becomes a failed login.
  post(aggregation::kTesselTPLoginNotification, Value{{"error", -2}, {"msg", "login fail"}});
  ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  EXPECT_EQ(publisher.requestCount(), 0u);
  EXPECT_TRUE(delegate->results.empty()) << "a failed aggregation login leaves the loop waiting";

  post(aggregation::kTesselTPLoginNotification,
       Value{{"error", 0}, {"msg", "login success"}, {"uid", "9"}, {"user_token", "tok+1"}});
  settle(1);
  auto calls = publisher.calls(sim::PublisherSim::kLoginPath);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rawQuery, "10086");
  EXPECT_EQ(calls[0].params["token"], Value("tok+1"));
  EXPECT_EQ(calls[0].params["product_code"], Value("key-1001"));
  EXPECT_EQ(calls[0].params["channel_code"], CorvSuperSDKData::shareCorvSuperSDKData().sdkchannel);
  EXPECT_EQ(calls[0].params["uid"], Value("player-9")) << "the aggregation SDK's user id";
  ASSERT_EQ(delegate->results.size(), 1u) << "a result either way: the publisher answers this login";

  post(aggregation::kTesselTPLogoutNotification, Value{{"error", 1}});
  EXPECT_EQ(delegate->logouts, 0);
  post(aggregation::kTesselTPLogoutNotification, Value{{"error", 0}, {"msg", "logout"}});
  EXPECT_EQ(delegate->logouts, 1);
  post(aggregation::kTesselTPNotiRecharge, Value{{"error", 0}, {"orderId", "o1"}});
  post(aggregation::kTesselTPPauseOverNotification, Value{});
  EXPECT_EQ(delegate->results.size(), 1u) << "payment results do not reach the root controller";
  EXPECT_EQ(delegate->logouts, 1);
}

TEST_F(ChannelBridgeTest, AFailedVerificationIsAFailedLoginUnlessItLoggedTheChannelOut) {
  bridge();
  // The failure is put off to a later turn of the loop, so that a logout posted right after it can
  // take its place.
  post(aggregation::kTesselTPLoginNotification, Value{{"error", -3}, {"msg", "login fail"}});
  EXPECT_TRUE(delegate->results.empty()) << "a logout may still follow in this turn";
  platform::mainLoop().drain();
  ASSERT_EQ(delegate->results.size(), 1u);
  EXPECT_FALSE(delegate->results[0].first);

  // Both are posted before the loop runs. Reporting the failure as well would restart the login
  // twice, once for each notification.
  post(aggregation::kTesselTPLoginNotification, Value{{"error", -3}, {"msg", "login fail"}});
  post(aggregation::kTesselTPLogoutNotification, Value{{"error", 0}, {"msg", "logout"}});
  platform::mainLoop().drain();
  EXPECT_EQ(delegate->results.size(), 1u) << "the logout restarts the loop by itself";
  EXPECT_EQ(delegate->logouts, 1);
  EXPECT_EQ(publisher.requestCount(), 0u);
}

// A refusal the server named is its last word: the loop sends nothing more, so the
// server's alert stays on top. Only a verification no server could answer is tried again.
TEST_F(ChannelBridgeTest, OnlyAVerificationNoServerAnsweredIsTriedAgain) {
  bridge();
  apptest::FakeAdapter::install();
  // Builds a refusal with the given id, as a number or as text; 30001 must end the attempt in
  // either form.
  auto refused = [](Value id) {
    return Value{{"result", false}, {"error", Value{{"id", std::move(id)}, {"message", "该渠道暂停登录"}}}};
  };
  // In this order, so that each answer follows a different one.
  struct {
    const char* name;
    Value reply;
    // What decides is whether the server named an id: 30001, "30001" and "banned" each end the
    // attempt. No reply, a refusal without an id, or a success that names no user is reported as a
    // failed login, which starts another try. For 1001 the logout takes the failure's place.
    bool triedAgain;
  } cases[] = {
      {"channel closed to login", refused(30001), false},
      {"no server answered", Value(), true},
      {"channel closed to login, id as text", refused("30001"), false},
      {"a refusal naming no id", Value{{"result", false}}, true},
      {"a refusal with a text id", refused("banned"), false},
      {"a refusal that logs the channel out", refused(1001), false},
      {"a verification that names no user", Value{{"result", true}, {"data", Value{{"user_token", "t-1"}}}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    delegate->results.clear();
    // Feeds the reply straight to the aggregation SDK; the drain that follows lets a failure that
    // was put off come out.
    aggregation::SDKCooperater::shareCooperater().loginVerifyReply(c.reply, Value{{"error", 0}});
    platform::mainLoop().drain();
    ASSERT_EQ(delegate->results.size(), c.triedAgain ? 1u : 0u);
    if (c.triedAgain) {
      EXPECT_FALSE(delegate->results[0].first);
    }
  }
  EXPECT_EQ(publisher.requestCount(), 0u);
}

TEST_F(ChannelBridgeTest, TheGameCallsGoToTheAggregationSdk) {
  // The calls are traced by the lines logged for them, so the capture starts before the first one.
  platform::LogCapture logs;
  CorvSuperSDK::shareCorvSuperSDK().login();
  EXPECT_TRUE(logs.contains("call login"));
  app::CorvSDKRoleInfo role;
  role.roleID = "r1";
  CorvSuperSDK::shareCorvSuperSDK().sendEvent("createRole", role);
  EXPECT_TRUE(logs.contains("call updateRoleInfoWith:isCreate:"));
  EXPECT_TRUE(logs.contains("调用显示浮动工具栏")) << "the toolbar is asked for after each role event";
  // Hiding the toolbar on logout is the counterpart of showing it after the role event.
  CorvSuperSDK::shareCorvSuperSDK().logout();
  EXPECT_TRUE(logs.contains("调用隐藏工具栏"));
  EXPECT_EQ(CorvSuperSDK::shareCorvSuperSDK().supportedInterfaceOrientationsForWindow(
                platform::Application::sharedApplication(), window.get()),
            CorvSuperSDK::kAllOrientations)
      << "a channel that sets no orientation leaves every one to the game";
}

}  // namespace
