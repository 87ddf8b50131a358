/*
 * Checks the aggregation simulator end to end: its API servers, which take sealed and signed
 * envelopes, and its gateway, config and server-list hosts, which take plain requests. Each test
 * sends requests through the shared HTTP client and then compares the reply with what the
 * simulator recorded in its call log, logins, orders and role reports. Order matters within a
 * test: an order is accepted only after a verified login, and the log is checked by position.
 * State is changed through `withState`, one-time refusals through `refuse`, and transport failures
 * through the fault calls.
 */
#include "platform/foundation/PercentEncoding.h"
#include "sim/aggregation/AggregationForm.h"
#include "sim/aggregation/AggregationSim.h"
#include "tests/sim/aggregation/AggregationFixture.h"

namespace aggregationtest {
namespace {

using sim::AggregationCall;
using sim::AggregationHost;
using sim::RouteFault;

using AggregationSimTest = AggregationFixture;

// Escapes everything outside the unreserved set, so a "&" or "=" inside a value becomes "%26" or
// "%3D" and cannot be taken for a separator.
std::string once(const std::string& text) {
  return platform::percentEncode(text, platform::PercentEncodeSet::Unreserved);
}

// Takes a vector and not a map because the pairs must stay in the order given.
std::string pairs(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::vector<std::string> out;
  for (const auto& [k, v] : fields) out.push_back(once(k) + "=" + once(v));
  return platform::joined(out, "&");
}

// The minors' payment check's body: eleven pairs in the signed order, then "sign".
std::string payDataBody(const std::string& uid, const std::string& signKeyTail = "") {
  std::vector<std::pair<std::string, std::string>> fields = {
      {"uid", uid},           {"productCode", kCode},  {"realStatus", "1"},       {"action", "checkRealnamePay"},
      {"gameVersion", "1.0"}, {"sdkVersion", "2.5.3"}, {"channelVersion", "3.2"}, {"time", "1700000000123"},
      {"deviceId", "D1"},     {"age", "15"},           {"channelCode", "977"}};
  // The signed text uses the values as they are; escaping is applied only to the body, in `pairs`.
  std::vector<std::string> signed_;
  for (const auto& [k, v] : fields) signed_.push_back(k + "=" + v);
  // The tail goes into the hash but not into the body. Empty, it gives a valid sign; anything else
  // gives a sign the gateway must refuse.
  fields.emplace_back("sign", platform::Crypto::md5Hex(platform::joined(signed_, "&") + signKeyTail));
  return pairs(fields);
}

// The role travels as Base64 of its own JSON inside one field, so the server has to decode it
// separately. The amount is a float, and widening it to double keeps the 32-bit rounding: 6 stays
// exact, 0.99 does not. With a count of 1, price and amount are equal.
Value orderParams(const std::string& uid, const std::string& sessionId, float amount) {
  Value role{{"server_name", "一区"},    {"server_id", "1"}, {"game_role_name", "剑客"}, {"game_role_id", "R100"},
             {"game_role_balance", "0"}, {"vip_level", "2"}, {"game_role_level", "30"},  {"party_name", ""}};
  return Value{{"uid", uid},
               {"user_name", uid},
               {"token", sessionId},
               {"goods_id", "gem60"},
               {"goods_name", "60钻石"},
               {"goods_desc", "60钻石"},
               {"cp_order_id", "CP-0001"},
               {"price", double(amount)},
               {"count", 1},
               {"amount", double(amount)},
               {"callback_url", "http://cp.example/notify?a=1&b=2"},
               {"extras_params", "x+y"},
               {"game_role_info", platform::base64Encode(role.toJSON())}};
}

TEST_F(AggregationSimTest, EveryEndpointAnswersAWellFormedRequestAndLogsItDecoded) {
  Value device{
      {"deviceCustomeName", "Ann's phone"}, {"capacityAll", "119.20"}, {"powerLast", "80"}, {"push_token", ""}};
  EXPECT_EQ(call(AggregationSim::kInitPath, device), Value({{"result", true}, {"data", Value::dictionary()}}));
  EXPECT_EQ(call(AggregationSim::kCheckVersionPath, Value::dictionary())["data"], seed.version);

  Value verified = verify("sub_9f3a", "c0ffee11aa22bb33");
  EXPECT_EQ(verified["result"], Value(true));
  EXPECT_FALSE(verified.contains("error"));
  // The token is not known in advance, so the reply is compared with the login the simulator
  // recorded, and only the token's length is fixed.
  ASSERT_EQ(sim.logins().size(), 1u);
  // `verify` sends the uid as the user name too, so the different name in this reply can only come
  // from the seeded user.
  EXPECT_EQ(verified["data"], Value({{"uid", "sub_9f3a"},
                                     {"user_name", "小号1"},
                                     {"user_token", sim.logins()[0].userToken},
                                     {"tesselonly", false},
                                     {"tesselOnlyPluginName", ""},
                                     {"stopCreateRole", false}}));
  EXPECT_EQ(sim.logins()[0].userToken.size(), 32u);

  // 0.99 in a 32-bit float leaves as 0.9900000095367432 and is kept so.
  Value ordered = call(AggregationSim::kOrderPath, orderParams("sub_9f3a", "c0ffee11aa22bb33", 0.99f));
  // This succeeds because the verification above recorded a login for the same uid and session.
  ASSERT_EQ(ordered["result"], Value(true)) << ordered.toJSON();
  ASSERT_EQ(sim.orders().size(), 1u);
  sim::AggregationOrder order = sim.orders()[0];
  EXPECT_EQ(ordered["data"]["order_id"], Value(order.orderId));
  // A search limited to position 0 is a prefix test. The digits after "TS" are the fixture clock's
  // start in milliseconds; what follows them is left open.
  EXPECT_EQ(order.orderId.rfind("TS1700000000000", 0), 0u);
  EXPECT_EQ(order.amount, 0.9900000095367432);
  EXPECT_EQ(order.cpOrderId, "CP-0001");
  EXPECT_EQ(order.extrasParams, "x+y");
  EXPECT_EQ(order.role["game_role_id"], Value("R100"));
  // The public parameters send this as the number 977, and the order keeps it as text.
  EXPECT_EQ(order.channelCode, "977");

  // Each value of the role query is escaped once and arrives as the game gave it.
  auto report = get(sim.gatewayBase() + AggregationSim::kRoleReportPath + "?" +
                    pairs({{"uid", "sub_9f3a"},
                           {"username", "小号1"},
                           {"serverID", "1"},
                           {"serverName", "一区&二=+"},
                           {"gameRoleID", "R100"},
                           {"gameRoleName", "剑客"},
                           {"gameRoleLevel", "30"},
                           {"productCode", kCode},
                           {"channelCode", "977"},
                           {"action", "role"}}));
  EXPECT_EQ(json(report)["result"], Value(true));
  ASSERT_EQ(sim.roleReports().size(), 1u);
  EXPECT_EQ(sim.roleReports()[0].serverName, "一区&二=+");
  EXPECT_EQ(sim.roleReports()[0].userName, "小号1");

  // The payment check looks the month's total up by uid, so the value set here must come back as
  // `amount`.
  sim.withState([](AggregationState& state) { state.data().monthPaid["sub_9f3a"] = 150; });
  EXPECT_EQ(json(post(sim.gatewayBase() + AggregationSim::kPayDataPath, payDataBody("sub_9f3a")))["data"]["amount"],
            Value(150));

  EXPECT_EQ(json(get(sim.configHost().url("/60117/977.html"))), seed.antiAddiction);
  EXPECT_TRUE(seed.antiAddiction["realname"]["tips"].isNull());
  // The two hosts build their paths differently: "/60117/977.html" for the config,
  // "/60117-977.html" for the server list.
  EXPECT_EQ(json(get(sim.serverIpHost().url("/60117-977.html"))), Value::array({sim.apiBase(0), sim.apiBase(1)}));
  for (auto* host : {&sim.configHost(), &sim.serverIpHost()}) {
    auto missing = get(host->url(host == &sim.configHost() ? "/99999/977.html" : "/99999-977.html"));
    EXPECT_EQ(missing.response.status, 404);
    EXPECT_EQ(missing.response.mimeType(), "text/html");
  }

  // The ten calls in order: init, version, login check, order, role report, payment check, config,
  // server list, and the two missing pages. The positions below depend on this, so a request added
  // above shifts them.
  std::vector<AggregationCall> logged = sim.calls();
  ASSERT_EQ(logged.size(), 10u);
  EXPECT_EQ(logged[0].params["deviceCustomeName"], Value("Ann's phone"));
  EXPECT_EQ(logged[0].params["session_id"], publicParameters()["session_id"]);
  EXPECT_EQ(logged[0].productCode, kCode);
  EXPECT_EQ(logged[3].params["cp_order_id"], Value("CP-0001"));
  EXPECT_EQ(logged[4].host, AggregationHost::Gateway);
  EXPECT_EQ(logged[6].host, AggregationHost::Config);
  EXPECT_EQ(logged[7].host, AggregationHost::ServerIp);
  // A read error is recorded for exactly the calls that ended in 404, here the last two.
  for (const auto& c : logged) EXPECT_EQ(c.readError.empty(), c.status != 404) << c.path << " " << c.readError;
}

TEST_F(AggregationSimTest, RequestsThatFailTheEnvelopeOrTheSignAreRefusedBeforeTheEndpoint) {
  const Value params = withPublic({{"uid", "sub_9f3a"}, {"user_name", "sub_9f3a"}, {"token", "c0ffee11aa22bb33"}});
  Value noSession = params;
  noSession.erase("session_id");
  // The same digits as the valid number, but as a string: the type of `time` is checked as well as
  // its presence.
  Value textTime = params;
  textTime.set("time", "1700000000123");
  // Sealed once and shared, so the first two cases differ from a good request only in the sign.
  const std::string j = seal(params, kKey);
  // The expected ids show which check catches a body. Code 70000 is signed consistently but has no
  // product, so it gets its own id. A body sealed with another key is signed with that key too, so
  // it fails as a bad sign. A missing or mistyped public field gets past the sign and is refused
  // as a bad request.
  struct Case {
    const char* what;
    std::string body;
    int id;
  } cases[] = {
      {"sign made with another key", "json_data=" + j + "&product_code=60117&sign=" + signOf(j, kCode, "other-key"),
       AggregationState::kBadSign},
      {"key glued to the code",
       "json_data=" + j +
           "&product_code=60117&sign=" + platform::Crypto::md5Hex("json_data=" + j + "&product_code=60117" + kKey),
       AggregationState::kBadSign},
      {"unknown product", envelope(params, "70000", kKey), AggregationState::kUnknownProduct},
      {"sealed with another key", envelope(params, kCode, "other-key"), AggregationState::kBadSign},
      {"not an envelope", "{\"uid\":\"sub_9f3a\"}", AggregationState::kBadRequest},
      {"no session id", envelope(noSession), AggregationState::kBadRequest},
      {"time as text", envelope(textTime), AggregationState::kBadRequest},
  };
  for (const auto& c : cases) {
    // Goes to server 1 and not to the default 0 of `call`, so the logged server number is shown to
    // follow the port that was used.
    auto result = post(sim.apiBase(1) + AggregationSim::kCheckLoginPath, c.body);
    EXPECT_EQ(result.response.status, 400) << c.what;
    Value reply = json(result);
    EXPECT_EQ(reply["result"], Value(false)) << c.what;
    EXPECT_EQ(reply["error"]["id"], Value(c.id)) << c.what;
    // A refused request is logged all the same, with the reason in `readError`.
    AggregationCall logged = sim.calls().back();
    EXPECT_FALSE(logged.readError.empty()) << c.what;
    EXPECT_EQ(logged.server, 1u) << c.what;
  }
  // The parameters name the seeded user with the right session, so a login here would mean that a
  // refused envelope had reached the endpoint.
  EXPECT_TRUE(sim.logins().empty());

  // The gateway: a payment check signed with anything appended, and a query with a broken escape.
  Value badSign = json(post(sim.gatewayBase() + AggregationSim::kPayDataPath, payDataBody("sub_9f3a", kKey)));
  EXPECT_EQ(badSign["error"]["id"], Value(AggregationState::kBadSign));
  auto broken = get(sim.gatewayBase() + AggregationSim::kRoleReportPath + "?uid=%zz&action=role&productCode=60117");
  EXPECT_EQ(broken.response.status, 400);
  // One broken escape refuses the whole query, though its other fields are well formed.
  EXPECT_TRUE(sim.roleReports().empty());
}

TEST_F(AggregationSimTest, VerificationsAndOrdersAreRefusedWithTheIdsTheClientReactsTo) {
  // Reduces a reply to its `result` flag and error id, so that one comparison covers both.
  auto errorOf = [](const Value& reply) {
    return std::make_pair(reply["result"].boolValue(), reply["error"]["id"].intValue());
  };
  const auto refusedWith = [](int id) { return std::make_pair(false, id); };

  EXPECT_EQ(errorOf(verify("sub_9f3a", "wrong-sign")), refusedWith(AggregationState::kVerifyRefused));
  EXPECT_EQ(errorOf(verify("", "")), refusedWith(AggregationState::kVerifyRefused));
  EXPECT_EQ(errorOf(call(AggregationSim::kOrderPath, orderParams("sub_9f3a", "c0ffee11aa22bb33", 6))),
            refusedWith(AggregationState::kOrderRefused))
      << "no order before the login is verified";

  // Scripted refusals answer once each and leave the state alone.
  sim.refuse(AggregationSim::kCheckLoginPath, AggregationState::kLoginDisabled, "渠道禁止登录");
  // The credentials are the seeded ones, so the refusal can only come from the script.
  Value disabled = verify("sub_9f3a", "c0ffee11aa22bb33");
  EXPECT_EQ(disabled["error"], Value({{"id", 30001}, {"message", "渠道禁止登录"}}));
  // The id need not be one of the named constants: 1001 reaches the client as given.
  sim.refuse(AggregationSim::kCheckLoginPath, 1001, "会话已过期");
  EXPECT_EQ(errorOf(verify("sub_9f3a", "c0ffee11aa22bb33")), refusedWith(1001));
  EXPECT_TRUE(sim.logins().empty());
  // The same call passes once both scripted answers are used up. The orders below need the login
  // it records.
  EXPECT_EQ(verify("sub_9f3a", "c0ffee11aa22bb33")["result"], Value(true));

  sim.refuse(AggregationSim::kOrderPath, AggregationState::kOrderRefused, "商品已下架");
  EXPECT_EQ(errorOf(call(AggregationSim::kOrderPath, orderParams("sub_9f3a", "c0ffee11aa22bb33", 6))),
            refusedWith(AggregationState::kOrderRefused));
  EXPECT_TRUE(sim.orders().empty());
  EXPECT_EQ(call(AggregationSim::kOrderPath, orderParams("sub_9f3a", "c0ffee11aa22bb33", 6))["result"], Value(true));
  // The login is verified and no scripted answer is left, so the zero amount alone causes this
  // refusal.
  EXPECT_EQ(errorOf(call(AggregationSim::kOrderPath, orderParams("sub_9f3a", "c0ffee11aa22bb33", 0))),
            refusedWith(AggregationState::kOrderRefused));
  // The login checks so far are the wrong sign, the empty one, the two scripted ones and the
  // accepted one, so index 2 is the first scripted refusal.
  EXPECT_TRUE(sim.calls(AggregationSim::kCheckLoginPath)[2].scripted);

  // The server's switches: login disabled at init and at verification; a channel's own check; any login.
  sim.withState([](AggregationState& state) {
    state.data().loginDisabled = true;
    state.data().stopCreateRole = true;
    state.data().stopCreateTime = "1700000000";
  });
  EXPECT_EQ(errorOf(call(AggregationSim::kInitPath, Value::dictionary())),
            refusedWith(AggregationState::kLoginDisabled));
  // The switch outranks a correct session: these same credentials were accepted a few lines
  // earlier.
  EXPECT_EQ(errorOf(verify("sub_9f3a", "c0ffee11aa22bb33")), refusedWith(AggregationState::kLoginDisabled));
  sim.withState([](AggregationState& state) {
    state.data().loginDisabled = false;
    state.data().channelCheck = [](const std::string& uid, const std::string& sessionId) {
      return uid == "sub_2" && sessionId == "sign-2";
    };
  });
  // This user is not in the seed and gets in through the channel's check alone; the next line
  // shows that the same check also refuses.
  EXPECT_EQ(verify("sub_2", "sign-2")["data"]["user_name"], Value("sub_2"));
  EXPECT_EQ(errorOf(verify("sub_2", "sign-3")), refusedWith(AggregationState::kVerifyRefused));
  // The channel check is still set and would refuse this guest, so accepting any login takes
  // precedence over it.
  sim.withState([](AggregationState& state) { state.data().acceptAnyLogin = true; });
  Value anyone = verify("guest_77", "any-sign");
  EXPECT_EQ(anyone["data"]["user_name"], Value("guest_77"));
  // Both values were set with the first switch and have outlived the later state changes.
  // `stopCreateTime` is sent only in this case; the reply in the first test has no such field.
  EXPECT_EQ(anyone["data"]["stopCreateRole"], Value(true));
  EXPECT_EQ(anyone["data"]["stopCreateTime"], Value("1700000000"));
}

// Requests to the server in `index` with the harness's faults; the others keep answering.
TEST_F(AggregationSimTest, EachApiServerListenedOnItsOwnPortFailsAloneWhenFaulted) {
  Value entries = sim.serverEntries();
  // The entry names server 2, which is not among the two in the published list below, so a client
  // can reach it only through this entry.
  EXPECT_EQ(entries["tessel.api"], Value(sim.apiBase(2)));
  EXPECT_EQ(entries["tessel.gateway"], Value(sim.gatewayBase()));
  EXPECT_EQ(entries["tessel.config"], Value(sim.configHost().baseURL()));
  EXPECT_EQ(entries["tessel.serverip"], Value(sim.serverIpHost().baseURL()));
  EXPECT_EQ(entries["tessel.reachability"], Value("127.0.0.1"));
  EXPECT_EQ(sim.listedServers(), (std::vector<std::string>{sim.apiBase(0), sim.apiBase(1)}));

  // When `error` is set, the request must fail in transport and `status` is not looked at.
  // Otherwise a reply must arrive with that status and a body that is not JSON.
  struct Case {
    const char* what;
    RouteFault fault;
    std::optional<platform::HttpErrorCode> error;
    int status;
  } faults[] = {
      {"hanging", RouteFault::hanging(), platform::HttpErrorCode::Timeout, 0},
      {"HTTP 500 with a page", RouteFault::withStatus(500, "<html><body>Internal Server Error</body></html>"), {}, 500},
      {"malformed body", RouteFault::malformed("{\"result\":tr"), {}, 200},
      {"dropped connection", RouteFault::dropped(), platform::HttpErrorCode::ConnectionLost, 0},
  };
  const std::string body = envelope(withPublic(Value::dictionary()));
  for (std::size_t index = 0; index < sim.apiServerCount(); ++index) {
    for (const auto& f : faults) {
      sim.faultApi(index, f.fault);
      std::optional<platform::HttpResult> result;
      // Taken before sending, so that the wait below notices this very request and not an earlier
      // one.
      std::size_t before = sim.apiServer(index).requestCount();
      platform::HttpRequest request("POST", sim.apiBase(index) + AggregationSim::kInitPath);
      request.body = platform::toBytes(body);
      request.timeout = platform::seconds(6);
      // Sent directly and not through `post`, because the hanging case has to move the loop's time
      // between sending and waiting for the result.
      platform::HttpClient::shared().send(request, platform::mainQueue(),
                                          [&](const platform::HttpResult& r) { result = r; });
      if (f.fault.delay > platform::Duration::zero()) {
        // Time may move only once the server has the request. Advancing the loop by the request's
        // own 6 s then makes its timeout fall due without a real wait.
        ASSERT_TRUE(platform::mainLoop().runUntil([&] { return sim.apiServer(index).requestCount() > before; },
                                                  platform::seconds(20)));
        platform::mainLoop().advance(platform::seconds(6));
      }
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return result.has_value(); }, platform::seconds(20)))
          << index << " " << f.what;
      if (f.error) {
        ASSERT_FALSE(result->ok()) << index << " " << f.what;
        EXPECT_EQ(result->error->code, *f.error) << index << " " << f.what;
      } else {
        EXPECT_EQ(result->response.status, f.status) << index << " " << f.what;
        // The malformed case comes with status 200, so only the failed parse tells it from a good
        // reply.
        EXPECT_FALSE(Value::fromJSON(result->response.bodyText()).ok()) << index << " " << f.what;
      }
      // The next server answers, and only it reaches the endpoint.
      std::size_t next = (index + 1) % sim.apiServerCount();
      // The neighbour is the next index, and the last server wraps around to 0, so every server is
      // seen both failing and answering for another.
      EXPECT_EQ(call(AggregationSim::kInitPath, Value::dictionary(), next)["result"], Value(true)) << f.what;
      ASSERT_FALSE(sim.calls().empty());
      EXPECT_EQ(sim.calls().back().server, next);
      sim.clearFaults();
    }
  }
  // Each round adds one entry, the call to the neighbour. The faulted request shows in the
  // server's request count but not in this log, so the total is servers times four faults.
  EXPECT_EQ(sim.calls().size(), sim.apiServerCount() * std::size(faults));

  // A fault on one route leaves the server's other routes, and every server down stays down until cleared.
  sim.faultApi(0, RouteFault::withStatus(503, "busy"), AggregationSim::kOrderPath);
  EXPECT_EQ(call(AggregationSim::kInitPath, Value::dictionary(), 0)["result"], Value(true));
  sim.faultEveryApi(RouteFault::dropped());
  // Both the listed servers and the one reached through the entries must fail here, which leaves a
  // client nowhere to turn.
  for (std::size_t i = 0; i < sim.apiServerCount(); ++i)
    EXPECT_FALSE(post(sim.apiBase(i) + AggregationSim::kInitPath, body).ok()) << i;
  sim.clearFaults();
  EXPECT_EQ(call(AggregationSim::kInitPath, Value::dictionary(), 2)["result"], Value(true));
}

TEST(AggregationSimTlsTest, TheTlsVariantServesTheApiOverHttpsWithTheTestCA) {
  corvtest::TestProcess app;
  // With two API servers, index 1 is the last one. No clock is passed, so nothing below depends on
  // the time.
  AggregationSim sim({}, {.apiServers = 2, .tls = true});
  ASSERT_TRUE(sim.start());
  EXPECT_EQ(sim.apiBase(1).rfind("https://127.0.0.1:", 0), 0u);
  EXPECT_EQ(sim.gatewayBase().rfind("http://127.0.0.1:", 0), 0u) << "the other hosts stay plain";
  // The shared client has to know the test CA before the request goes out, or it has no ground to
  // accept the server's certificate.
  platform::HttpClient::shared().setCABundle(sim::SimServer::caBundlePath());
  std::optional<platform::HttpResult> result;
  platform::HttpRequest request("POST", sim.apiBase(1) + AggregationSim::kInitPath);
  // Init needs no fields of its own, so the public parameters are enough. The body is sealed and
  // signed just as over plain HTTP.
  request.body = platform::toBytes(envelope(publicParameters()));
  platform::HttpClient::shared().send(request, platform::mainQueue(),
                                      [&](const platform::HttpResult& r) { result = r; });
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return result.has_value(); }, platform::seconds(20)));
  ASSERT_TRUE(result->ok()) << result->error->detail;
  EXPECT_EQ(Value::fromJSON(result->response.bodyText()).valueOr(Value())["result"], Value(true));
}

}  // namespace
}  // namespace aggregationtest
