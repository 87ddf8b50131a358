/*
 * Exercises NetworkManager against local simulated servers: the signed envelope, the public
 * parameters, the failover between API servers, the fetched server list, the gateway and
 * configuration calls and the timed variant. A request that is answered by itself goes through
 * run; a test on a hanging server starts the request directly and moves virtual time on with
 * passWhenHeld before it settles. What was sent is then read back from the servers' logs, with
 * openLast for the signed requests. The selected index carries over from one request to the next,
 * so tests set it before a request and check it afterwards.
 */
#include <gtest/gtest.h>

#include "aggregation/core/Extend.h"
#include "aggregation/core/NetworkManager.h"
#include "aggregation/core/TMDevice.h"
#include "aggregation/core/TesselSDKGameRoleInfo.h"
#include "aggregation/core/TesselSDKPayOrderInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Base64.h"
#include "sim/aggregation/AggregationEnvelope.h"
#include "sim/aggregation/AggregationForm.h"
#include "tests/aggregation/core/NetworkManagerFixture.h"

using aggregation::NetworkManager;

namespace aggcoretest {
namespace {

// Vectors made with `openssl enc -des-ecb -K <first 8 key bytes>` and `md5sum`.
TEST(NetworkManagerEnvelope, MatchesOpensslVectors) {
  struct Case {
    platform::Value payload;
    const char* code;
    const char* key;
    const char* body;
  };
  // The cipher works on 8-byte blocks and pads: {"n":20,"s":"x"} is 16 bytes, gets a whole block
  // of padding and becomes 24 bytes, or 32 Base64 characters with no "=". {"n":1} is 7 bytes,
  // fills up to 8 and becomes 12 characters with one "=", which goes raw. The second key has just
  // three characters, so a key shorter than a block is covered too.
  const Case cases[] = {
      // A Base64 "+" goes as "%2B" in the body and in the signed text; "/" goes raw.
      {platform::Value{{"n", 20}, {"s", "x"}}, "73055", "tk5e81c0a3f27d",
       "json_data=qEv%2BiFibDGl/IRZCWGmzwIQkQM1iiVOk&product_code=73055&sign=080977c10144af68ccbab740890f8638"},
      {platform::Value{{"n", 1}}, "C", "key",
       "json_data=cCk1UuPNtrE=&product_code=C&sign=f8cd2c0ae4c448c5d379eabd68312b09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(NetworkManager::envelopeBody(c.payload, c.code, c.key), c.body);
  }
}

class NetworkManagerTest : public NetworkManagerFixture {
 protected:
  // The last signed request `server` took, opened as the aggregation server reads it.
  platform::Value openLast(sim::SimServer& server, const std::string& path) {
    // These checks do not end the test, since a function that returns a value cannot use ASSERT.
    // Each failed step therefore returns an empty value itself, and back() is not reached on an
    // empty log.
    std::vector<sim::SimRequest> log = server.requests(path);
    EXPECT_FALSE(log.empty()) << path;
    if (log.empty()) return {};
    auto envelope = sim::AggregationEnvelope::parse(log.back().body);
    EXPECT_TRUE(envelope.ok()) << log.back().body;
    if (!envelope.ok()) return {};
    EXPECT_EQ(envelope->productCode, kProductCode);
    EXPECT_TRUE(envelope->signMatches(kProductKey));
    auto json = envelope->open(kProductKey);
    EXPECT_TRUE(json.ok());
    return json.ok() ? *json : platform::Value();
  }

  // For operations that get their answer without virtual time passing. It does not move the clock,
  // so with a hanging server settle would run into its real-time limit.
  std::shared_ptr<Outcome> run(const std::function<void(NetworkManager::Reply)>& operation) {
    auto outcome = std::make_shared<Outcome>();
    operation(catcher(outcome));
    EXPECT_TRUE(settle(outcome));
    return outcome;
  }
};

TEST_F(NetworkManagerTest, PublicParametersAreRefreshedOnEveryRead) {
  auto& device = aggregation::TMDevice::sharedInstance();
  EXPECT_EQ(manager().session_id().size(), 32u);
  EXPECT_EQ(manager().session_id().find_first_not_of("0123456789abcdef"), std::string::npos);

  platform::Value first = manager().publicDict();
  EXPECT_EQ(first["channel_code"], platform::Value(977));
  EXPECT_EQ(first["platform"], platform::Value(1));
  EXPECT_EQ(first["device_id"].stringValue(), device.deviceID);
  EXPECT_EQ(first["session_id"].stringValue(), manager().session_id());
  EXPECT_EQ(first["sdk_v"], platform::Value("2.5.3"));
  EXPECT_EQ(first["sdk_sub_v"], platform::Value("1.4"));
  EXPECT_EQ(first["channel_sdk_v"], platform::Value("3.2.1"));
  EXPECT_EQ(first["product_v"], platform::Value(""));
  EXPECT_EQ(first["device_os"], platform::Value("iOS"));
  EXPECT_EQ(first["debug"], platform::Value(true));
  EXPECT_EQ(first["screen_height"].doubleValue(), device.screen_Height);
  EXPECT_EQ(first["net_type"], platform::Value(1));
  const std::int64_t time = first["time"].integerValue();

  // The clock is virtual, so the difference is exact: "time" counts milliseconds and two seconds
  // add 2000. The adapter's new code, given as the text "1009" and sent as a number, shows that
  // this value is not held over from the first read either.
  platform::mainLoop().advance(platform::seconds(2));
  adapter->code = "1009";
  platform::Value second = manager().publicDict();
  EXPECT_EQ(second["time"].integerValue(), time + 2000);
  EXPECT_EQ(second["channel_code"], platform::Value(1009));
}

TEST_F(NetworkManagerTest, SignedEndpointsSealTheirParameters) {
  // The fixture's callback returns this string whenever it is asked, so it has to be set before
  // orderInterface is called, and clearing it later affects the next order.
  payParams = "pp=1";
  auto& device = aggregation::TMDevice::sharedInstance();
  run([&](auto reply) { manager().initInterface(reply); });
  platform::Value init = openLast(*api[0], NetworkManager::kInitPath);
  EXPECT_EQ(init["session_id"].stringValue(), manager().session_id());
  EXPECT_EQ(init["capacityAll"], platform::Value("119.20"));
  EXPECT_EQ(init["powerLast"], platform::Value("80"));
  EXPECT_EQ(init["push_token"], platform::Value("v2"));
  EXPECT_EQ(init["ismobiledevice"], platform::Value(1));
  EXPECT_EQ(init["wifiIP"], platform::Value(device.wifiIP));
  EXPECT_EQ(init["imei"], platform::Value(""));
  EXPECT_TRUE(init.contains("time"));

  auto verified = run([&](auto reply) {
    manager().loginVerifyInterface(platform::Value{{"uid", "u-1"}, {"user_name", "n"}, {"token", "t"}}, reply);
  });
  EXPECT_EQ((*verified->reply)["data"]["server"], platform::Value(0));
  platform::Value login = openLast(*api[0], NetworkManager::kCheckLoginPath);
  EXPECT_EQ(login["token"], platform::Value("t"));
  EXPECT_EQ(login["channel_code"], platform::Value(977));

  aggregation::TesselSDKPayOrderInfo order;
  order.setGoodsID("g1");
  order.setProductName("60 gems");
  order.setCpOrderID("cp-9");
  order.setCount(3);
  order.setPrice(0.99f);
  order.setAmount(2.97f);
  order.setCallbackUrl("https://game.example/cb?a=1&b=2");
  order.setExtrasParams("x+y");
  aggregation::TesselSDKGameRoleInfo role;
  role.setServerId(7);
  role.setServerName("S7");
  role.setGameRoleName("名字");
  role.setGameRoleID("r1");
  role.setVipLevel(3);
  run([&](auto reply) { manager().orderInterface(order, role, reply); });
  platform::Value paid = openLast(*api[0], NetworkManager::kOrderPayPath);
  EXPECT_EQ(paid["pay_params"], platform::Value("pp=1"));
  // These three come from the channel adapter, not from the login call above, whose user_name was
  // "n" and whose token was "t".
  EXPECT_EQ(paid["uid"], platform::Value("u-1"));
  EXPECT_EQ(paid["user_name"], platform::Value("nick 1"));
  EXPECT_EQ(paid["token"], platform::Value("sess-1"));
  EXPECT_EQ(paid["goods_desc"], platform::Value(""));
  EXPECT_EQ(paid["count"], platform::Value(3));
  EXPECT_EQ(paid["extras_params"], platform::Value("x+y"));
  // The 32-bit price, widened: 0.9900000095367432 on the wire.
  EXPECT_EQ(paid["price"].doubleValue(), static_cast<double>(0.99f));
  EXPECT_NE(aggregation::Extend::jsonString(paid).find(R"("price":0.9900000095367432)"), std::string::npos);
  // The role travels as JSON text in Base64 inside the order. Its values are all strings, so the
  // server id 7 becomes "7", and the balance and level that were not set arrive as "0".
  auto roleJson = platform::base64Decode(paid["game_role_info"].stringValue());
  ASSERT_TRUE(roleJson);
  EXPECT_EQ(aggregation::Extend::dictionaryFromJsonData(*roleJson), platform::Value({{"server_id", "7"},
                                                                                     {"server_name", "S7"},
                                                                                     {"game_role_name", "名字"},
                                                                                     {"game_role_id", "r1"},
                                                                                     {"game_role_balance", "0"},
                                                                                     {"vip_level", "3"},
                                                                                     {"game_role_level", "0"}}));

  // Without pay parameters there is no "pay_params"; the version check sends only the
  // public parameters.
  payParams.clear();
  run([&](auto reply) { manager().orderInterface(order, role, reply); });
  EXPECT_FALSE(openLast(*api[0], NetworkManager::kOrderPayPath).contains("pay_params"));
  run([&](auto reply) { manager().checkGameVersion(reply); });
  platform::Value version = openLast(*api[0], NetworkManager::kCheckVersionPath);
  EXPECT_EQ(version.size(), manager().publicDict().size());
}

TEST_F(NetworkManagerTest, FailoverStartsAtTheServerThatAnsweredLast) {
  // The list wraps round: from index 1 the request goes to server 1, then 2, then 0. Servers 1 and
  // 2 each hold it for six seconds of virtual time, and server 0 answers.
  manager().setSelectedIndex(1);
  api[1]->setFault("*", "/*", sim::RouteFault::hanging());
  api[2]->setFault("*", "/*", sim::RouteFault::hanging());
  auto outcome = std::make_shared<Outcome>();
  manager().checkGameVersion(catcher(outcome));
  passWhenHeld(*api[1], 1);
  // One time-out just moves the request on; the caller hears nothing until a server has answered
  // or all have failed.
  EXPECT_EQ(outcome->calls, 0);
  passWhenHeld(*api[2], 1);
  ASSERT_TRUE(settle(outcome));
  EXPECT_EQ((*outcome->reply)["data"]["server"], platform::Value(0));
  EXPECT_EQ(manager().selectedIndex(), 0u);

  // The next request starts at server 0 and goes nowhere else.
  run([&](auto reply) { manager().checkGameVersion(reply); });
  EXPECT_EQ(api[0]->requestCount(), 2u);
  EXPECT_EQ(api[1]->requestCount(), 1u);
  EXPECT_EQ(api[2]->requestCount(), 1u);
}

TEST_F(NetworkManagerTest, FaultsOfTheServers) {
  struct Case {
    const char* name;
    sim::RouteFault fault;
    bool hangs;
    std::optional<platform::Value> reply;
  };
  // An empty dictionary and no value are different replies: the first means that a server answered
  // without usable JSON, the second that no server answered.
  const platform::Value empty = platform::Value::dictionary();
  const Case cases[] = {
      // A page or a body that is no JSON is an answer without a true "result": the
      // index stays on that server.
      {"500 page", sim::RouteFault::withStatus(500, "<html>busy</html>"), false, empty},
      {"malformed", sim::RouteFault::malformed("{\"result\":tr"), false, empty},
      // Failures move on, and with every server failing the caller gets none.
      {"dropped", sim::RouteFault::dropped(), false, std::nullopt},
      {"time-out", sim::RouteFault::hanging(), true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager().setSelectedIndex(2);
    // Request counts grow over the whole test, so each case compares with the counts taken just
    // before it.
    std::vector<std::size_t> before;
    for (auto& server : api) before.push_back(server->requestCount());
    for (auto& server : api) server->setFault("*", "/*", c.fault);
    auto outcome = std::make_shared<Outcome>();
    manager().initInterface(catcher(outcome));
    if (c.hangs) {
      // From index 2 the tries go 2, 0, 1 and have to be timed out in that order: the next server
      // gets the request only after the one before has used up its six seconds.
      for (std::size_t i : {2, 0, 1}) passWhenHeld(*api[i], before[i] + 1);
    }
    ASSERT_TRUE(settle(outcome));
    EXPECT_EQ(outcome->reply, c.reply);
    // The index ends at 2 in all four cases. An answer keeps it there, and three failures go once
    // round the list of three, which ends where it started.
    EXPECT_EQ(manager().selectedIndex(), 2u);
    EXPECT_EQ(api[2]->requestCount(), before[2] + 1);
    for (auto& server : api) server->clearFaults();
  }
  // An empty list answers none at once.
  manager().setServeUrls({});
  EXPECT_EQ(run([&](auto reply) { manager().initInterface(reply); })->reply, std::nullopt);
}

TEST_F(NetworkManagerTest, TheServerListPutsFetchedBasesFirst) {
  const std::string builtIn = api[0]->baseURL();
  struct Case {
    const char* name;
    platform::Value channelCfg;
    std::optional<sim::RouteFault> fault;
    std::vector<std::string> expected;
    const char* path;  // where the list was asked for
  };
  // Fetched bases come first and the known ones follow; a list in the channel configuration takes
  // the place of the built-in base, as the second case shows. The file name joins product code and
  // channel code with a hyphen, 73055-977. A reply that is valid JSON but no array counts as a
  // failed fetch.
  const Case cases[] = {
      {"fetched",
       platform::Value::dictionary(),
       std::nullopt,
       {"http://a.example", "http://b.example", builtIn},
       "/ip/73055-977.html"},
      {"configured host and list",
       platform::Value{{"tesselsdk_server_ip_config", hosts.url("/own")},
                       {"tessel_server_config", platform::Value::array({"http://c.example"})}},
       std::nullopt,
       {"http://a.example", "http://b.example", "http://c.example"},
       "/own/73055-977.html"},
      {"an object",
       platform::Value::dictionary(),
       sim::RouteFault::malformed(R"({"a":1})"),
       {builtIn},
       "/ip/73055-977.html"},
      {"time-out", platform::Value::dictionary(), sim::RouteFault::hanging(), {builtIn}, "/ip/73055-977.html"},
  };
  hosts.route("GET", "/ip/*", [](const sim::SimRequest&) {
    return sim::SimResponse::json(R"(["http://a.example","http://b.example"])");
  });
  hosts.route("GET", "/own/*", [](const sim::SimRequest&) {
    return sim::SimResponse::json(R"(["http://a.example","http://b.example"])");
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager().setServeUrls({builtIn});
    // Set after the list, and to 1, which a one-entry list does not have: it is a mark that shows
    // afterwards whether the update went back to 0.
    manager().setSelectedIndex(1);
    hosts.clearFaults();
    if (c.fault) hosts.setFault("GET", "/*", *c.fault);
    // Requests to one path add up over the cases, three of which share /ip/73055-977.html, so the
    // count before the call is the base line.
    std::size_t before = hosts.requests(c.path).size();
    std::size_t total = hosts.requestCount();
    bool done = false;
    manager().updateServerListWithChannelParams(c.channelCfg, [&] { done = true; });
    // A fault with a delay holds the request, so three seconds of virtual time have to pass before
    // the update gives up and calls back.
    if (c.fault && c.fault->delay.count() > 0) passWhenHeld(hosts, total + 1, platform::seconds(3));
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return done; }));
    EXPECT_EQ(hosts.requests(c.path).size(), before + 1);
    EXPECT_EQ(manager().serveUrls(), c.expected);
    // A fetched list resets the index to 0; a failed fetch leaves the list and the index as they
    // were.
    EXPECT_EQ(manager().selectedIndex(), c.fault ? 1u : 0u);
  }
}

TEST_F(NetworkManagerTest, GatewayCallsCarryTheirValuesIntactAndLeaveTheIndex) {
  // The values hold characters that break a query string when sent unescaped: "&", "=", "+", a
  // space and the ready-made "%20", which has to arrive as "P%20" and not as a space.
  aggregation::TesselSDKGameRoleInfo role;
  role.setServerId("s 1");
  role.setGameRoleName("A&B=C+D 名");
  role.setPartyName("P%20");
  manager().setSelectedIndex(1);
  auto reported = run([&](auto reply) { manager().updateRoleWithUid("u&1", "name=x", role, reply); });
  EXPECT_EQ(reported->reply, platform::Value({{"result", true}}));
  std::vector<sim::SimRequest> log = hosts.requests("/api/gateway");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "GET");
  auto query = sim::AggregationForm::parse(log[0].rawQuery);
  ASSERT_TRUE(query.ok()) << log[0].rawQuery;
  EXPECT_EQ(query->value("uid"), "u&1");
  EXPECT_EQ(query->value("username"), "name=x");
  EXPECT_EQ(query->value("gameRoleName"), "A&B=C+D 名");
  EXPECT_EQ(query->value("partyName"), "P%20");
  EXPECT_EQ(query->value("serverID"), "s 1");
  EXPECT_EQ(query->value("action"), "role");
  EXPECT_EQ(query->value("channelCode"), "977");
  EXPECT_EQ(query->value("productCode"), "73055");
  EXPECT_EQ(query->value("gameVersion"), "3.1.0");
  EXPECT_EQ(query->value("gameRoleGender"), "男");
  EXPECT_EQ(query->value("deviceId"), aggregation::TMDevice::sharedInstance().deviceID);

  adapter->user = "u+1&x";
  auto checked = run([&](auto reply) { manager().getPayData(reply); });
  EXPECT_TRUE(checked->reply.has_value());
  log = hosts.requests("/api/getData");
  ASSERT_EQ(log.size(), 1u);
  auto form = sim::AggregationForm::parse(log[0].body);
  ASSERT_TRUE(form.ok()) << log[0].body;
  EXPECT_EQ(form->value("uid"), "u+1&x");
  // Form fields are text: the adapter's true becomes "1" and its age 17 becomes "17".
  EXPECT_EQ(form->value("realStatus"), "1");
  EXPECT_EQ(form->value("age"), "17");
  EXPECT_EQ(form->value("action"), "checkRealnamePay");
  EXPECT_EQ(form->value("gameVersion"), "3.1.0");
  EXPECT_EQ(form->value("channelCode"), "977");
  EXPECT_EQ(form->value("sign"), form->payDataSign());
  EXPECT_EQ(manager().selectedIndex(), 1u);

  // The gateway down and two servers listed: two tries of the same URL, then none.
  manager().setServeUrls({api[0]->baseURL(), api[1]->baseURL()});
  hosts.setFault("*", "/api/*", sim::RouteFault::dropped());
  EXPECT_EQ(run([&](auto reply) { manager().updateRoleWithUid("u", "n", role, reply); })->reply, std::nullopt);
  // One earlier request plus two tries make 3, as the log keeps what came before the fault.
  EXPECT_EQ(hosts.requests("/api/gateway").size(), 3u);
  EXPECT_EQ(run([&](auto reply) { manager().getPayData(reply); })->reply, std::nullopt);
  EXPECT_EQ(hosts.requests("/api/getData").size(), 3u);
  EXPECT_EQ(manager().selectedIndex(), 1u);
}

TEST_F(NetworkManagerTest, AntiIndulgeSettingsComeFromTheConfigurationHost) {
  hosts.route("GET", "/config/*",
              [](const sim::SimRequest&) { return sim::SimResponse::json(R"({"realname":{"checkPayTime":"22"}})"); });
  // The product and channel codes are path segments here, /config/73055/977.html, where the server
  // list joins them with a hyphen.
  auto outcome = run([&](auto reply) { manager().getAntiIndulgeMessage(reply); });
  EXPECT_EQ(hosts.requests("/config/73055/977.html").size(), 1u);
  EXPECT_EQ((*outcome->reply)["realname"]["checkPayTime"], platform::Value("22"));
  // A 200 with an empty body gives no value at all, unlike the unusable bodies of the API servers,
  // which give an empty dictionary.
  hosts.setFault("GET", "/config/*", sim::RouteFault::withStatus(200, ""));
  EXPECT_EQ(run([&](auto reply) { manager().getAntiIndulgeMessage(reply); })->reply, std::nullopt);
}

TEST_F(NetworkManagerTest, TheTimedVariantTriesTheNextServerEverySixSeconds) {
  api[0]->setFault("*", "/*", sim::RouteFault::hanging());
  auto outcome = std::make_shared<Outcome>();
  manager().timerRequestUrlInterface(NetworkManager::kCheckVersionPath, "x=1", "POST", catcher(outcome));
  // The first attempt may wait 18 s; the tick at 6 s sends the second one.
  passWhenHeld(*api[0], 1);
  ASSERT_TRUE(settle(outcome));
  EXPECT_EQ((*outcome->reply)["data"]["server"], platform::Value(1));
  EXPECT_EQ(manager().selectedIndex(), 1u);
  // Thirty seconds pass both the later ticks and the 18 seconds the first attempt may wait. The
  // counts show that after the answer no tick sends a request to server 2 and the abandoned
  // attempt does not call back a second time.
  platform::mainLoop().advance(platform::seconds(30));
  platform::mainLoop().pumpUntilIdle();
  EXPECT_EQ(outcome->calls, 1);
  EXPECT_EQ(api[2]->requestCount(), 0u);

  // A first attempt that fails answers none at once, and only once.
  api[1]->setFault("*", "/*", sim::RouteFault::dropped());
  // The index is 1 by now, so the server that drops its connections is the one tried first.
  auto failed = run(
      [&](auto reply) { manager().timerRequestUrlInterface(NetworkManager::kCheckVersionPath, "", "POST", reply); });
  EXPECT_EQ(failed->reply, std::nullopt);
  platform::mainLoop().advance(platform::seconds(30));
  platform::mainLoop().pumpUntilIdle();
  EXPECT_EQ(failed->calls, 1);
}

}  // namespace
}  // namespace aggcoretest
