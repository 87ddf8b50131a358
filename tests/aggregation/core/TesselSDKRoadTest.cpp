// The facade against the simulated aggregation servers: init, login verification with
// its refusals and the fallback token, role reports, orders and the minors' limits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aggregation/core/Extend.h"
#include "aggregation/core/NetworkManager.h"
#include "aggregation/core/TMDevice.h"
#include "aggregation/core/TesselSDKGameRoleInfo.h"
#include "aggregation/core/TesselSDKPayOrderInfo.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "sim/aggregation/AggregationSim.h"
#include "tests/aggregation/core/FacadeFixture.h"
#include "tests/support/BundleFiles.h"

using aggtest::plugEvents;
using aggtest::plugSelectors;
using platform::Value;
using sim::AggregationSim;

namespace {

using Selectors = std::vector<std::string>;

// The four ways a server fails a request, on every server until cleared.
struct SdkRoadFault {
  const char* name;
  sim::RouteFault fault;
  bool hangs;     // only the client's time-out ends the request
  bool answered;  // the failover counts it as the server's answer (any status, any body)
};

std::vector<SdkRoadFault> sdkRoadFaults() {
  return {
      {"time-out", sim::RouteFault::hanging(), true, false},
      {"500 page", sim::RouteFault::withStatus(500, "<html>internal error</html>"), false, true},
      {"garbage", sim::RouteFault::malformed("x12_34_5"), false, true},
      {"dropped", sim::RouteFault::dropped(), false, false},
  };
}

class TesselSDKRoadTest : public aggtest::FacadeFixture {
 protected:
  virtual void seed(sim::AggregationSeed& s) { (void)s; }

  void SetUp() override {
    sim::AggregationSeed s;
    s.users.push_back({.uid = "u1", .sessionId = "sess", .userName = "Player One"});
    seed(s);
    server = std::make_unique<AggregationSim>(s, sim::AggregationSimOptions{.clock = &serverClock});
    ASSERT_TRUE(server->start());
    launch(Value{{"product_code", sim::AggregationSeed::kDefaultProductCode},
                 {"product_key", sim::AggregationSeed::kDefaultProductKey}});
  }

  // A new app whose bundle points at the servers and holds this channel configuration.
  void launch(const Value& channelConfig) {
    writePlist("servers.plist", server->serverEntries());
    writePlist("tesselChannel.cfg", channelConfig);
    relaunch();
    channel->user = "u1";
    channel->nick = "Nick";
    channel->session = "sess";
    sdk().initWithConfig(std::nullopt, platform::Application::sharedApplication(), Value());
    settle();
    adapterPosts(aggregation::kTesselTCInitDidFinishedNotification, Value{{"error", 0}});
    server->clearCalls();
    plugEvents().clear();
    channel->calls.clear();
    heard.clear();
  }
  void writePlist(const char* name, const Value& contents) { corvtest::writePlist(app.bundleDir() / name, contents); }
  // Lets the requests under way come back, through time-outs when servers hang.
  static void settle() {
    for (int i = 0; i < 40; ++i) {
      ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
      platform::mainLoop().advance(platform::seconds(1));
    }
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  }
  // Lets the requests under way come back when `timeOuts` of them reach servers that
  // never answer: as each arrives (`arrived` counts from `from`), the client's 6 s pass.
  void settleThroughTimeOuts(const std::function<std::size_t()>& arrived, std::size_t from, std::size_t timeOuts) {
    for (std::size_t n = 1; n <= timeOuts; ++n) {
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return arrived() >= from + n; })) << n;
      platform::mainLoop().advance(platform::seconds(6));
    }
    settle();
  }
  // The requests to `path` that reached any API server.
  std::size_t apiArrivals(const char* path) const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < server->apiServerCount(); ++i) count += server->apiServer(i).requests(path).size();
    return count;
  }
  std::size_t gatewayArrivals(const char* path) const { return server->gateway().requests(path).size(); }
  static std::size_t serverCount() { return aggregation::NetworkManager::sharedInstance().serveUrls().size(); }
  // The channel's login succeeds and the server is asked; `timeOuts` of the asks reach a
  // server that never answers.
  void channelLogin(std::size_t timeOuts = 0) {
    heard.clear();
    const std::size_t from = apiArrivals(AggregationSim::kCheckLoginPath);
    adapterPosts(aggregation::kTesselTCLoginNotification, Value{{"error", 0}, {"msg", "login success"}});
    EXPECT_TRUE(shared().isCheckLogining);
    settleThroughTimeOuts([&] { return apiArrivals(AggregationSim::kCheckLoginPath); }, from, timeOuts);
  }
  std::vector<Value> loginNotices() const { return posted(aggregation::kTesselTPLoginNotification); }
  // What may come between a request and its answer: the channel logs out, or a newer
  // channel login is verified.
  void channelLogsOut() { adapterPosts(aggregation::kTesselTCLogoutNotification, Value{{"error", 0}}); }
  void newerLoginVerified() {
    adapterPosts(aggregation::kTesselTCLoginNotification, Value{{"error", 0}, {"msg", "login success"}});
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return !loginNotices().empty(); }));
  }

  static std::shared_ptr<aggregation::TesselSDKGameRoleInfo> role() {
    auto r = std::make_shared<aggregation::TesselSDKGameRoleInfo>();
    r->setServerId("s1");
    r->setServerName("Server 1");
    r->setGameRoleName("Hero");
    r->setGameRoleID("r42");
    r->setGameUserLevel(30);
    r->setPartyName("无");
    r->setCreatTime("0");
    return r;
  }
  static std::shared_ptr<aggregation::TesselSDKPayOrderInfo> order(float amount) {
    auto o = aggregation::TesselSDKPayOrderInfo::info();
    o->setGoodsID("gem60");
    o->setProductName("Gem");
    o->setCpOrderID("cp-1");
    o->setCount(0);
    o->setAmount(amount);
    o->setCallbackUrl("");
    o->setExtrasParams("zone=1&x=+");
    return o;
  }

  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  std::unique_ptr<AggregationSim> server;
};

TEST_F(TesselSDKRoadTest, InitAsksTheServersAndKeepsTheAntiAddictionSettings) {
  // The launch in SetUp ran the init; look at what a fresh one sends.
  launch(Value{{"product_code", sim::AggregationSeed::kDefaultProductCode},
               {"product_key", sim::AggregationSeed::kDefaultProductKey}});
  relaunch();
  sdk().initWithConfig(std::nullopt, platform::Application::sharedApplication(), Value());
  settle();
  EXPECT_EQ(server->calls(AggregationSim::kInitPath).size(), 1u);
  EXPECT_EQ(channel->calls, Selectors{"initWithDictionary:application:didFinishLaunchingWithOptions:"});
  // The configuration back end's nulls are not stored.
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().objectForKey(aggregation::kAntiIndulgeKey),
            (Value{{"realname", Value{{"checkPayTime", "0"}, {"checkLoginTime", "0"}}}}));
  EXPECT_FALSE(shared().isloginDisabled);
}

TEST_F(TesselSDKRoadTest, VerifiedLoginReachesTheGame) {
  channelLogin();
  EXPECT_FALSE(shared().isCheckLogining);
  auto calls = server->calls(AggregationSim::kCheckLoginPath);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].params["uid"], Value("u1"));
  EXPECT_EQ(calls[0].params["token"], Value("sess"));
  ASSERT_EQ(server->logins().size(), 1u);
  const std::string token = server->logins()[0].userToken;
  EXPECT_FALSE(token.empty());
  ASSERT_EQ(loginNotices().size(), 1u);
  EXPECT_EQ(
      loginNotices()[0],
      (Value{
          {"error", 0}, {"msg", "login success"}, {"uid", "u1"}, {"user_name", "Player One"}, {"user_token", token}}));
  EXPECT_EQ(sdk().userToken(), token);
  EXPECT_EQ(plugSelectors(), (Selectors{"loginDone:", "checkLoginResult:"}));
}

TEST_F(TesselSDKRoadTest, RefusedOrUnansweredVerifications) {
  const std::string checkkey = "ck-9";
  struct {
    const char* name;
    bool withCheckkey;
    std::function<void(AggregationSim&)> script;
    bool fallbackToken;
    bool adapterLoggedOut;
    bool hangs;
  } cases[] = {
      {"login disabled", false,
       [](AggregationSim& s) { s.refuse(AggregationSim::kCheckLoginPath, 30001, "渠道暂停登录"); }, false, false,
       false},
      {"refused", false, [](AggregationSim& s) { s.refuse(AggregationSim::kCheckLoginPath, 1001, "校验失败"); }, false,
       true, false},
      // An explicit refusal is final even where a fallback token could be built.
      {"refused with a checkkey", true,
       [](AggregationSim& s) { s.refuse(AggregationSim::kCheckLoginPath, 1001, "校验失败"); }, false, true, false},
      {"no server answers", false,
       [](AggregationSim& s) { s.faultEveryApi(sim::RouteFault::dropped(), AggregationSim::kCheckLoginPath); }, false,
       false, false},
      {"no server answers, checkkey", true,
       [](AggregationSim& s) { s.faultEveryApi(sim::RouteFault::dropped(), AggregationSim::kCheckLoginPath); }, true,
       false, false},
      {"server error page", false,
       [](AggregationSim& s) {
         s.faultEveryApi(sim::RouteFault::withStatus(502, "<html>bad gateway</html>"), AggregationSim::kCheckLoginPath);
       },
       false, false, false},
      {"server error page, checkkey", true,
       [](AggregationSim& s) {
         s.faultEveryApi(sim::RouteFault::withStatus(502, "<html>bad gateway</html>"), AggregationSim::kCheckLoginPath);
       },
       true, false, false},
      {"no server answers in time", false,
       [](AggregationSim& s) { s.faultEveryApi(sim::RouteFault::hanging(), AggregationSim::kCheckLoginPath); }, false,
       false, true},
      {"no server answers in time, checkkey", true,
       [](AggregationSim& s) { s.faultEveryApi(sim::RouteFault::hanging(), AggregationSim::kCheckLoginPath); }, true,
       false, true},
      {"garbage", false,
       [](AggregationSim& s) {
         s.faultEveryApi(sim::RouteFault::malformed("x12_34_5"), AggregationSim::kCheckLoginPath);
       },
       false, false, false},
      {"garbage, checkkey", true,
       [](AggregationSim& s) {
         s.faultEveryApi(sim::RouteFault::malformed("x12_34_5"), AggregationSim::kCheckLoginPath);
       },
       true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value cfg{{"product_code", sim::AggregationSeed::kDefaultProductCode},
              {"product_key", sim::AggregationSeed::kDefaultProductKey}};
    if (c.withCheckkey) cfg.set("checkkey", checkkey);
    server->clearFaults();
    server->clearScripts();
    launch(cfg);
    c.script(*server);
    channelLogin(c.hangs ? serverCount() : 0);
    ASSERT_EQ(loginNotices().size(), 1u);
    if (c.fallbackToken) {
      std::string expected = std::string(sim::AggregationSeed::kDefaultProductCode) + "|||977|||" +
                             aggregation::TMDevice::sharedInstance().deviceID + "|||u1|||" +
                             aggregation::Extend::md5Stringg("u1" + checkkey) + "|||Nick|||sess";
      EXPECT_EQ(
          loginNotices()[0],
          (Value{
              {"error", 0}, {"msg", "login success"}, {"uid", "u1"}, {"user_name", "Nick"}, {"user_token", expected}}));
      EXPECT_EQ(sdk().userToken(), "");  // the fallback is not a verified token
    } else {
      EXPECT_EQ(loginNotices()[0], (Value{{"error", -3}, {"msg", "login fail"}}));
    }
    EXPECT_EQ(channel->calls, c.adapterLoggedOut ? Selectors{"logout"} : Selectors{});
    EXPECT_FALSE(shared().isCheckLogining);

    // Once the server is well, the same channel login is verified.
    server->clearFaults();
    server->clearScripts();
    const std::size_t verified = server->logins().size();
    channelLogin();
    ASSERT_EQ(server->logins().size(), verified + 1);
    ASSERT_EQ(loginNotices().size(), 1u);
    EXPECT_EQ(loginNotices()[0]["error"], Value(0));
    EXPECT_EQ(loginNotices()[0]["user_token"], Value(server->logins().back().userToken));
    EXPECT_EQ(sdk().userToken(), server->logins().back().userToken);
  }
}

// A verification names its user or it verified no one: a reply that says "result" true
// with no user id is a failed verification, even where a fallback token could be built,
// and no "(null)", "<null>" or empty id reaches the adapter or the game.
TEST_F(TesselSDKRoadTest, AVerificationThatNamesNoUserIsAFailedVerification) {
  auto verified = [](Value data) { return Value{{"result", true}, {"data", std::move(data)}}; };
  struct {
    const char* name;
    Value reply;
  } cases[] = {
      {"no uid", verified(Value{{"user_token", "t-1"}})},
      {"an empty uid", verified(Value{{"uid", ""}, {"user_token", "t-1"}})},
      {"a null uid", Value{{"result", "yes"}, {"data", Value{{"uid", Value::null()}, {"user_token", "t-1"}}}}},
      {"a uid that is an object", verified(Value{{"uid", Value::dictionary()}, {"user_token", "t-1"}})},
      {"a uid that is a truth value", verified(Value{{"uid", true}, {"user_token", "t-1"}})},
      {"no data", Value{{"result", true}}},
      {"data that is no object", verified(Value("u1"))},
  };
  for (bool withCheckkey : {false, true}) {
    Value cfg{{"product_code", sim::AggregationSeed::kDefaultProductCode},
              {"product_key", sim::AggregationSeed::kDefaultProductKey}};
    if (withCheckkey) cfg.set("checkkey", "ck-9");
    launch(cfg);
    channelLogin();
    const std::string token = sdk().userToken();
    ASSERT_FALSE(token.empty());
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (withCheckkey ? ", checkkey" : ""));
      server->script(AggregationSim::kCheckLoginPath, c.reply);
      channel->calls.clear();
      platform::LogCapture logs;
      channelLogin();
      ASSERT_EQ(loginNotices().size(), 1u);
      EXPECT_EQ(loginNotices()[0], (Value{{"error", -3}, {"msg", "login fail"}})) << loginNotices()[0].toJSON();
      EXPECT_TRUE(channel->calls.empty()) << "the adapter is neither told a user nor logged out";
      EXPECT_EQ(sdk().userToken(), token);
      EXPECT_FALSE(shared().isCheckLogining);
      EXPECT_TRUE(logs.contains("names no user")) << "the line says why";
    }
  }

  // A user id the server writes as a number names its user.
  server->script(AggregationSim::kCheckLoginPath, verified(Value{{"uid", 12345}, {"user_token", "t-2"}}));
  channel->calls.clear();
  channelLogin();
  ASSERT_EQ(loginNotices().size(), 1u);
  EXPECT_EQ(loginNotices()[0]["error"], Value(0));
  EXPECT_EQ(loginNotices()[0]["uid"], Value("12345"));
  EXPECT_EQ(channel->calls.front(), "updateUserId:12345");
  EXPECT_EQ(sdk().userToken(), "t-2");
}

// A verification answered after the channel logged out, or after a newer channel login,
// changes nothing: the game hears only the latest login's verification, and a logout
// ends the wait for the one under way, so the next login is not refused as "checking".
TEST_F(TesselSDKRoadTest, AVerificationAnsweredAfterALogoutOrANewerLoginChangesNothing) {
  struct {
    const char* name;
    bool dropped;                                 // the held verification's connection is closed
    std::function<void(AggregationSim&)> answer;  // what the servers answer it
  } answers[] = {
      {"verified", false, [](AggregationSim&) {}},
      {"refused", false, [](AggregationSim& s) { s.refuse(AggregationSim::kCheckLoginPath, 1001, "校验失败"); }},
      {"no server answers", true,
       [](AggregationSim& s) { s.faultEveryApi(sim::RouteFault::dropped(), AggregationSim::kCheckLoginPath); }},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(a.name);
    launch(Value{{"product_code", sim::AggregationSeed::kDefaultProductCode},
                 {"product_key", sim::AggregationSeed::kDefaultProductKey}});
    // The first verification waits at the first server until it is let go.
    auto holdOne = [&] {
      sim::RouteFault held = a.dropped ? sim::RouteFault::dropped() : sim::RouteFault{};
      held.held = true;
      held.times = 1;
      server->faultApi(0, held, AggregationSim::kCheckLoginPath);
      adapterPosts(aggregation::kTesselTCLoginNotification, Value{{"error", 0}, {"msg", "login success"}});
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return server->apiServer(0).heldCount() == 1; }));
    };
    auto letGo = [&] {
      a.answer(*server);
      ASSERT_EQ(server->apiServer(0).releaseHeld(), 1u);
      settle();
      server->clearFaults();
      server->clearScripts();
    };

    // Login held, logout, the answer let go.
    heard.clear();
    channel->calls.clear();
    ASSERT_NO_FATAL_FAILURE(holdOne());
    adapterPosts(aggregation::kTesselTCLogoutNotification, Value{{"error", 0}, {"msg", "logout"}});
    EXPECT_FALSE(shared().isCheckLogining) << "the logout ends the wait";
    ASSERT_NO_FATAL_FAILURE(letGo());
    EXPECT_TRUE(loginNotices().empty()) << loginNotices()[0].toJSON();
    EXPECT_EQ(posted(aggregation::kTesselTPLogoutNotification).size(), 1u);
    EXPECT_TRUE(channel->calls.empty()) << "the adapter is neither told a user nor logged out";
    EXPECT_EQ(sdk().userToken(), "");

    // Login A held, logout, login B verified, A let go: B stays.
    ASSERT_NO_FATAL_FAILURE(holdOne());
    adapterPosts(aggregation::kTesselTCLogoutNotification, Value{{"error", 0}, {"msg", "logout"}});
    heard.clear();
    // Verified while A is held: no time passes, so A cannot time out and go elsewhere.
    adapterPosts(aggregation::kTesselTCLoginNotification, Value{{"error", 0}, {"msg", "login success"}});
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return !loginNotices().empty(); }));
    ASSERT_EQ(loginNotices().size(), 1u);
    const std::string tokenB = loginNotices()[0]["user_token"].stringValue();
    EXPECT_EQ(sdk().userToken(), tokenB);
    channel->calls.clear();
    ASSERT_NO_FATAL_FAILURE(letGo());
    EXPECT_EQ(loginNotices().size(), 1u);
    EXPECT_EQ(sdk().userToken(), tokenB);
    EXPECT_TRUE(channel->calls.empty());
    EXPECT_FALSE(shared().isCheckLogining);
  }
}

TEST_F(TesselSDKRoadTest, OrderIsCreatedAndHandedToTheChannel) {
  channelLogin();
  plugEvents().clear();
  channel->calls.clear();
  heard.clear();
  auto o = order(6.0f);
  auto r = role();
  EXPECT_EQ(sdk().payOrderInfo(o, r), 0);
  // The record is completed before it leaves.
  EXPECT_EQ(o->count(), 1u);
  EXPECT_EQ(o->price(), 6.0f);
  EXPECT_EQ(o->quantifier(), Value(""));
  EXPECT_EQ(o->productDesc(), Value("Gem"));
  settle();
  const auto orders = server->orders();
  ASSERT_EQ(orders.size(), 1u);
  const auto& created = orders[0];
  EXPECT_EQ(created.cpOrderId, "cp-1");
  EXPECT_EQ(created.extrasParams, "zone=1&x=+");
  EXPECT_EQ(created.amount, 6.0);
  EXPECT_EQ(channel->calls, (Selectors{"updatePayDict:", "buyOrderId:productInfo:roleInfo:"}));
  EXPECT_EQ(channel->orderId, created.orderId);
  EXPECT_EQ(channel->product.productOrderID, "cp-1");
  EXPECT_EQ(channel->product.goodsID, "gem60");
  EXPECT_EQ(channel->product.price, 6.0f);
  EXPECT_EQ(channel->role.gameRoleID, "r42");
  EXPECT_EQ(channel->role.gameUserLevel, "30");
  EXPECT_EQ(plugSelectors(), (Selectors{"willRecharge:", "tesselGetOrderResult:", "willRechargeOrdered:"}));
  EXPECT_EQ(aggregation::plugValue(plugEvents()[2].args, 3), Value(created.orderId));

  // Two of a kind get their count into the description.
  auto two = order(12.0f);
  two->setCount(2);
  sdk().payOrderInfo(two, r);
  EXPECT_EQ(two->price(), 6.0f);
  EXPECT_EQ(two->productDesc(), Value("2Gem"));
  settle();
  EXPECT_TRUE(heard.empty());  // the game hears of payments only from the channel
}

// The game hears nothing of an order that was not created and may order again: once the
// server is well, the next order reaches the channel.
TEST_F(TesselSDKRoadTest, RefusedOrFailedOrderIsOnlyLogged) {
  struct OrderCase {
    std::string name;
    std::function<void(AggregationSim&)> script;
    std::size_t serversAsked;
    bool hangs;
  };
  const std::size_t servers = serverCount();
  std::vector<OrderCase> cases = {
      {"refused", [](AggregationSim& s) { s.refuse(AggregationSim::kOrderPath, 1000, "商品已下架"); }, 1, false},
  };
  for (const SdkRoadFault& f : sdkRoadFaults())
    cases.push_back({f.name, [f](AggregationSim& s) { s.faultEveryApi(f.fault, AggregationSim::kOrderPath); },
                     f.answered ? 1 : servers, f.hangs});
  channelLogin();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearFaults();
    c.script(*server);
    heard.clear();
    plugEvents().clear();
    channel->calls.clear();
    const std::size_t created = server->orders().size();
    const std::size_t from = apiArrivals(AggregationSim::kOrderPath);
    sdk().payOrderInfo(order(6.0f), role());
    settleThroughTimeOuts([&] { return apiArrivals(AggregationSim::kOrderPath); }, from, c.hangs ? c.serversAsked : 0);
    EXPECT_TRUE(channel->calls.empty());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(plugSelectors(), (Selectors{"willRecharge:", "tesselGetOrderResult:"}));
    EXPECT_EQ(apiArrivals(AggregationSim::kOrderPath) - from, c.serversAsked)
        << "an order goes to each server at most once";
    EXPECT_EQ(server->orders().size(), created);

    server->clearFaults();
    channel->calls.clear();
    sdk().payOrderInfo(order(6.0f), role());
    settle();
    ASSERT_EQ(server->orders().size(), created + 1);
    EXPECT_EQ(channel->calls, (Selectors{"updatePayDict:", "buyOrderId:productInfo:roleInfo:"}));
    EXPECT_EQ(channel->orderId, server->orders().back().orderId);
    EXPECT_TRUE(heard.empty());
  }
}

// Only a non-empty order id text confirms the order: a reply that says "result" true but
// names none fails as a refused order fails (its line, nothing for the game) and the
// channel's pay screen never opens on it.
TEST_F(TesselSDKRoadTest, AnOrderReplyThatNamesNoOrderFailsAsARefusedOrderFails) {
  struct {
    const char* name;
    Value reply;
  } cases[] = {
      {"no data", Value{{"result", true}}},
      {"data that is no object", Value{{"result", true}, {"data", "ord-1"}}},
      {"no order id", Value{{"result", true}, {"data", Value::dictionary()}}},
      {"an empty order id", Value{{"result", true}, {"data", Value{{"order_id", ""}}}}},
      {"a null order id", Value{{"result", "yes"}, {"data", Value{{"order_id", Value::null()}}}}},
      {"an order id that is no text", Value{{"result", true}, {"data", Value{{"order_id", 0}}}}},
      {"an order id that is an object", Value{{"result", true}, {"data", Value{{"order_id", Value::dictionary()}}}}},
  };
  channelLogin();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->script(AggregationSim::kOrderPath, c.reply);
    heard.clear();
    plugEvents().clear();
    channel->calls.clear();
    platform::LogCapture logs;
    sdk().payOrderInfo(order(6.0f), role());
    settle();
    EXPECT_TRUE(channel->calls.empty()) << "neither the pay dictionary nor the pay screen";
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(plugSelectors(), (Selectors{"willRecharge:", "tesselGetOrderResult:"}));
    EXPECT_EQ(logs.count("下单失败"), 1u);
    EXPECT_TRUE(logs.contains("order id")) << "the line says why";

    sdk().payOrderInfo(order(6.0f), role());
    settle();
    EXPECT_EQ(channel->calls, (Selectors{"updatePayDict:", "buyOrderId:productInfo:roleInfo:"}));
    EXPECT_EQ(channel->orderId, server->orders().back().orderId);
  }
}

// An order answered after the channel logged out, or after a newer channel login,
// belongs to no one playing now: the channel's pay screen does not open on it.
TEST_F(TesselSDKRoadTest, AnOrderAnsweredAfterALogoutOrANewerLoginOpensNoPayScreen) {
  struct {
    const char* name;
    std::function<void()> meanwhile;
  } cases[] = {
      {"a logout", [&] { channelLogsOut(); }},
      {"a newer login", [&] { newerLoginVerified(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    channelLogin();
    sim::RouteFault held = sim::RouteFault::heldUntilReleased();
    held.times = 1;
    server->faultApi(0, held, AggregationSim::kOrderPath);
    sdk().payOrderInfo(order(6.0f), role());
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return server->apiServer(0).heldCount() == 1; }));
    heard.clear();
    ASSERT_NO_FATAL_FAILURE(c.meanwhile());
    channel->calls.clear();
    plugEvents().clear();
    platform::LogCapture logs;
    ASSERT_EQ(server->apiServer(0).releaseHeld(), 1u);
    settle();
    EXPECT_TRUE(channel->calls.empty()) << "neither the pay dictionary nor the pay screen";
    EXPECT_TRUE(plugEvents().empty());
    EXPECT_EQ(logs.count("下单失败"), 1u);

    // The next order, placed now, goes on.
    sdk().payOrderInfo(order(6.0f), role());
    settle();
    EXPECT_EQ(channel->calls, (Selectors{"updatePayDict:", "buyOrderId:productInfo:roleInfo:"}));
    server->clearFaults();
  }
}

// An order answered after the game asked for a newer one was superseded by it: only the
// latest order's answer opens the channel's pay screen, whichever answer comes first.
TEST_F(TesselSDKRoadTest, AnOrderAnsweredAfterANewerOrderWasAskedOpensNoPayScreen) {
  channelLogin();
  for (bool newerAnsweredFirst : {true, false}) {
    SCOPED_TRACE(newerAnsweredFirst ? "the newer order answered first" : "the older order answered first");
    sim::RouteFault held = sim::RouteFault::heldUntilReleased();
    held.times = newerAnsweredFirst ? 1 : 2;
    server->faultApi(0, held, AggregationSim::kOrderPath);
    channel->calls.clear();
    plugEvents().clear();
    auto older = order(6.0f);
    older->setCpOrderID("cp-old");
    sdk().payOrderInfo(older, role());
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return server->apiServer(0).heldCount() == 1; }));
    auto newer = order(30.0f);
    newer->setCpOrderID("cp-new");
    sdk().payOrderInfo(newer, role());
    if (newerAnsweredFirst) {
      // No time passes while the older order is held, so it cannot time out and go elsewhere.
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->calls.size() == 2; }));
      ASSERT_EQ(channel->calls, (Selectors{"updatePayDict:", "buyOrderId:productInfo:roleInfo:"}));
      EXPECT_EQ(channel->product.productOrderID, "cp-new");
    } else {
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return server->apiServer(0).heldCount() == 2; }));
    }
    platform::LogCapture logs;
    ASSERT_EQ(server->apiServer(0).releaseHeld(), newerAnsweredFirst ? 1u : 2u);
    settle();
    EXPECT_EQ(channel->calls, (Selectors{"updatePayDict:", "buyOrderId:productInfo:roleInfo:"}))
        << "one pay screen, the newer order's";
    EXPECT_EQ(channel->product.productOrderID, "cp-new");
    std::string newerId;
    for (const auto& created : server->orders()) {
      if (created.cpOrderId == "cp-new") newerId = created.orderId;
    }
    EXPECT_EQ(channel->orderId, newerId);
    EXPECT_EQ(logs.count("下单失败"), 1u) << "the older order's answer is dropped with its line";
    server->clearFaults();
  }
}

// The first server answers the order only after the client gave it up and the next
// server created it: the channel gets that one order, and the late answer changes nothing.
TEST_F(TesselSDKRoadTest, AnOrderAnsweredAfterItsTimeOutIsHandedOverOnce) {
  channelLogin();
  heard.clear();
  sim::RouteFault held = sim::RouteFault::heldUntilReleased();
  held.times = 1;
  server->faultApi(0, held, AggregationSim::kOrderPath);
  channel->calls.clear();
  const std::size_t from = apiArrivals(AggregationSim::kOrderPath);
  sdk().payOrderInfo(order(6.0f), role());
  settleThroughTimeOuts([&] { return server->apiServer(0).heldCount(); }, 0, 1);
  EXPECT_EQ(apiArrivals(AggregationSim::kOrderPath) - from, 2u);
  ASSERT_EQ(channel->calls, (Selectors{"updatePayDict:", "buyOrderId:productInfo:roleInfo:"}));
  const std::string handedOver = channel->orderId;
  ASSERT_EQ(server->apiServer(0).releaseHeld(), 1u);
  settle();
  EXPECT_EQ(channel->calls.size(), 2u);
  EXPECT_EQ(channel->orderId, handedOver);
  EXPECT_TRUE(heard.empty());
}

TEST_F(TesselSDKRoadTest, RoleReportReachesTheGatewayAndTheChannel) {
  channelLogin();
  channel->calls.clear();
  sdk().updateRoleInfoWith(role(), true);
  settle();
  ASSERT_EQ(server->roleReports().size(), 1u);
  EXPECT_EQ(server->roleReports()[0].roleId, "r42");
  EXPECT_EQ(server->roleReports()[0].uid, "u1");
  EXPECT_EQ(channel->calls, Selectors{"updateRoleInfoWith:isCreate:1"});
  EXPECT_EQ(channel->role.serverId, "s1");
  EXPECT_EQ(channel->role.partyName(), "无");
  EXPECT_EQ(channel->role.fightPower(), "0");

  // A report that the gateway drops once is sent again, and does not move the API
  // server index, which only the API servers' answers move.
  auto& network = aggregation::NetworkManager::sharedInstance();
  std::uint64_t index = network.selectedIndex();
  sim::RouteFault once = sim::RouteFault::dropped();
  once.times = 1;
  server->gateway().setFault("GET", AggregationSim::kRoleReportPath, once);
  sdk().updateRoleInfoWith(role());
  settle();
  EXPECT_EQ(server->roleReports().size(), 2u);
  EXPECT_EQ(network.selectedIndex(), index);
  EXPECT_EQ(channel->calls.back(), "updateRoleInfoWith:");
}

// The gateway's report is tried once per API server and then dropped; the channel has the
// role all the same, and the next report reaches a gateway that is well again.
TEST_F(TesselSDKRoadTest, RoleReportTheGatewayFailsStillReachesTheChannel) {
  channelLogin();
  heard.clear();
  auto& network = aggregation::NetworkManager::sharedInstance();
  const std::size_t servers = serverCount();
  for (const SdkRoadFault& f : sdkRoadFaults()) {
    SCOPED_TRACE(f.name);
    const std::uint64_t index = network.selectedIndex();
    const std::size_t reported = server->roleReports().size();
    server->gateway().clearLog();
    server->gateway().setFault("GET", AggregationSim::kRoleReportPath, f.fault);
    channel->calls.clear();
    sdk().updateRoleInfoWith(role());
    settleThroughTimeOuts([&] { return gatewayArrivals(AggregationSim::kRoleReportPath); }, 0, f.hangs ? servers : 0);
    EXPECT_EQ(gatewayArrivals(AggregationSim::kRoleReportPath), f.answered ? 1 : servers);
    EXPECT_EQ(server->roleReports().size(), reported);
    EXPECT_EQ(channel->calls, Selectors{"updateRoleInfoWith:"});
    EXPECT_EQ(channel->role.gameRoleID, "r42");
    EXPECT_EQ(network.selectedIndex(), index);
    EXPECT_TRUE(heard.empty());

    server->gateway().clearFaults();
    sdk().updateRoleInfoWith(role());
    settle();
    ASSERT_EQ(server->roleReports().size(), reported + 1);
    EXPECT_EQ(server->roleReports().back().roleId, "r42");
  }
}

class LoginDisabledTest : public TesselSDKRoadTest {
 protected:
  void seed(sim::AggregationSeed& s) override { s.loginDisabled = true; }
};

TEST_F(LoginDisabledTest, TheInitReplyDisablesLogin) {
  EXPECT_TRUE(shared().isloginDisabled);
  EXPECT_EQ(sdk().login(), -5);
  EXPECT_TRUE(channel->calls.empty());
  EXPECT_TRUE(plugEvents().empty());
}

TEST_F(TesselSDKRoadTest, DeviceIdAndPushToken) {
  std::string id = sdk().getDeviceID();
  EXPECT_FALSE(id.empty());
  relaunch();
  EXPECT_EQ(sdk().getDeviceID(), id);  // kept in the keychain

  sdk().didRegisterForRemoteNotificationsWithDeviceToken(platform::Application::sharedApplication(),
                                                         platform::Bytes{0xde, 0xad, 0xbe, 0xef});
  EXPECT_EQ(aggregation::TMDevice::sharedInstance().device_pushToken(), "3q2+7w==");
  ASSERT_EQ(plugSelectors(), Selectors{"registeredPushToken:"});
}

class MinorLimitsTest : public TesselSDKRoadTest {
 protected:
  void seed(sim::AggregationSeed& s) override {
    s.antiAddiction = Value{{"realname", Value{{"checkPayTime", "1"}}}};
    s.monthPaid["u1"] = 0;
  }
};

TEST_F(MinorLimitsTest, AgeAndMonthTotalDecide) {
  struct {
    std::int64_t age;
    float amount;
    std::int64_t monthPaid;
    bool handedOver;
  } cases[] = {
      {15, 50.0f, 200, true},   {15, 50.01f, 0, false}, {15, 10.0f, 201, false}, {16, 100.0f, 400, true},
      {16, 10.0f, 401, false},  {17, 100.5f, 0, false}, {7, 1.0f, 0, false},     {-1, 999.0f, 9999, true},
      {18, 999.0f, 9999, true}, {-5, 1.0f, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "age " << c.age << " amount " << c.amount << " paid " << c.monthPaid);
    server->withState([&](sim::AggregationState& state) { state.data().monthPaid["u1"] = c.monthPaid; });
    channel->realName = Value{{"age", c.age}, {"realName", true}};
    channel->calls.clear();
    auto o = order(c.amount);
    sdk().payAntiIndulge("ord-1", aggregation::TesselSDK::getProductInfoWithInfo(*o),
                         aggregation::TesselSDK::getChannelRoleInfoWith(*role()), o);
    settle();
    // This channel configuration names no plug-in to show a refusal, so the order goes on.
    EXPECT_EQ(channel->calls, Selectors{"buyOrderId:productInfo:roleInfo:"});
    plugEvents().clear();
    shared().channelCfg.set("tesselplugin_antiIndulge_iOS_default", "AntiIndulgePlug");
    channel->calls.clear();
    sdk().payAntiIndulge("ord-1", aggregation::TesselSDK::getProductInfoWithInfo(*o),
                         aggregation::TesselSDK::getChannelRoleInfoWith(*role()), o);
    settle();
    EXPECT_EQ(channel->calls, c.handedOver ? Selectors{"buyOrderId:productInfo:roleInfo:"} : Selectors{});
    EXPECT_EQ(plugSelectors(), c.handedOver ? Selectors{} : Selectors{"showPayAntiIndulge:"});
    shared().channelCfg.erase("tesselplugin_antiIndulge_iOS_default");
  }
}

// The month's total answered after a logout, a newer login or a newer order belongs to
// an order no one is paying for now: the channel's pay screen does not open on it.
TEST_F(MinorLimitsTest, AMonthTotalAnsweredAfterALogoutOrANewerLoginOrOrderOpensNoPayScreen) {
  channelLogin();
  channel->realName = Value{{"age", 15}, {"realName", true}};
  struct {
    const char* name;
    std::function<void()> meanwhile;
  } cases[] = {
      {"a logout", [&] { channelLogsOut(); }},
      {"a newer login", [&] { newerLoginVerified(); }},
      {"a newer order",
       [&] {
         sdk().payOrderInfo(order(6.0f), role());
         ASSERT_TRUE(platform::mainLoop().runUntil([&] { return !channel->calls.empty(); }));
         channel->calls.clear();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    sim::RouteFault held = sim::RouteFault::heldUntilReleased();
    held.times = 1;
    server->gateway().setFault("POST", AggregationSim::kPayDataPath, held);
    channel->calls.clear();
    auto o = order(10.0f);
    sdk().payAntiIndulge("ord-1", aggregation::TesselSDK::getProductInfoWithInfo(*o),
                         aggregation::TesselSDK::getChannelRoleInfoWith(*role()), o);
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return server->gateway().heldCount() == 1; }));
    ASSERT_NO_FATAL_FAILURE(c.meanwhile());
    channel->calls.clear();
    platform::LogCapture logs;
    ASSERT_EQ(server->gateway().releaseHeld(), 1u);
    settle();
    EXPECT_TRUE(channel->calls.empty()) << "no pay screen";
    EXPECT_TRUE(logs.contains("ord-1 dropped")) << "the line says why";
    server->gateway().clearFaults();
  }
}

// A month query the gateway fails counts as nothing paid: only the per-order limit holds,
// and once the gateway is well the month's total decides again.
TEST_F(MinorLimitsTest, AFailedMonthQueryLeavesOnlyThePerOrderLimit) {
  server->withState([&](sim::AggregationState& state) { state.data().monthPaid["u1"] = 300; });
  channel->realName = Value{{"age", 15}, {"realName", true}};
  shared().channelCfg.set("tesselplugin_antiIndulge_iOS_default", "AntiIndulgePlug");
  const std::size_t servers = serverCount();
  // Whether the order reached the channel; `timeOuts` of the month's queries go unanswered.
  auto payAs = [&](float amount, std::size_t timeOuts) {
    channel->calls.clear();
    plugEvents().clear();
    auto o = order(amount);
    const std::size_t from = gatewayArrivals(AggregationSim::kPayDataPath);
    sdk().payAntiIndulge("ord-1", aggregation::TesselSDK::getProductInfoWithInfo(*o),
                         aggregation::TesselSDK::getChannelRoleInfoWith(*role()), o);
    settleThroughTimeOuts([&] { return gatewayArrivals(AggregationSim::kPayDataPath); }, from, timeOuts);
    return !channel->calls.empty();
  };
  for (const SdkRoadFault& f : sdkRoadFaults()) {
    SCOPED_TRACE(f.name);
    server->gateway().clearLog();
    server->gateway().setFault("POST", AggregationSim::kPayDataPath, f.fault);
    const std::size_t timeOuts = f.hangs ? servers : 0;
    EXPECT_TRUE(payAs(10.0f, timeOuts)) << "the month's 300 is not known";
    EXPECT_EQ(channel->calls, Selectors{"buyOrderId:productInfo:roleInfo:"});
    EXPECT_EQ(gatewayArrivals(AggregationSim::kPayDataPath), f.answered ? 1 : servers);
    EXPECT_FALSE(payAs(60.0f, timeOuts)) << "above the per-order limit";
    EXPECT_EQ(plugSelectors(), Selectors{"showPayAntiIndulge:"});

    server->gateway().clearFaults();
    EXPECT_FALSE(payAs(10.0f, 0)) << "the month's 300 is above 200";
    EXPECT_EQ(plugSelectors(), Selectors{"showPayAntiIndulge:"});
  }
}

}  // namespace
