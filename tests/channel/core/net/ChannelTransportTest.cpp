/*
 * Runs the SDK's two HTTP clients against a local SimServer. Coded calls go through
 * NetWorkManager, whose bodies the reference coder from CodecTestSupport reads and answers; plain
 * calls go through CXRSdpNetTool as form data with JSON replies. The fixture writes the key table
 * and server addresses into the bundle first, then each test starts a call, pumps the main loop
 * until a callback arrives, and checks the outcome and the server's request log. Faults set on a
 * route replace its answer for the failure tests.
 */
#include <gtest/gtest.h>

#include <optional>

#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/QueryString.h"
#include "sim/harness/SimServer.h"
#include "tests/channel/core/net/CodecTestSupport.h"

using namespace channel;
using platform::Value;

namespace {

// Records what one call reported. The success callback sets the object and the failure callback
// sets the error, while both raise the count, so a call that reports twice or through both is
// noticed.
struct TransportOutcome {
  std::optional<Value> object;
  std::optional<platform::HttpError> error;
  int calls = 0;
  bool onMainThread = true;
};

std::string asText(const platform::Bytes& b) { return platform::toString(b); }

class ChannelTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    // The key table and the addresses have to be in the bundle before the first call, since the
    // clients build their requests from them.
    chtest::installCodecKeys(app);
    chtest::writeServers(app, Value{{WCApi::kApiServerKey, server.url("/sdkapicoupon2/")},
                                    {WCApi::kWebServerKey, "http://www.vorlix.example"}});
    // The coded endpoint answers with the parameters it read, as the server's form of reply.
    server.route("POST", "/sdkapicoupon2/login/dologin", [](const sim::SimRequest& r) {
      // A body that does not decode gives an empty echo, which then fails the comparison in the
      // test instead of stopping the server.
      Value params = Value::fromJSON(chtest::referenceDecode(r.body)).valueOr({});
      Value reply{{"z", 1}, {"x", "登录成功"}, {"echo", params}};
      return sim::SimResponse{200, {}, asText(chtest::referenceReply(reply.toJSON())), "text/html"};
    });
    // The route accepts any method and returns the method, query and body it received, so a test
    // can see where the parameters were sent.
    server.route("*", "/sdkapicoupon2/Sdkhome/yzm", [](const sim::SimRequest& r) {
      Value reply{{"a", 1}, {"b", "验证码已发送"}, {"c", Value{{"method", r.method}, {"query", r.rawQuery},
                                                             {"body", r.body}}}};
      return sim::SimResponse::json(reply.toJSON());
    });
  }

  // Starts one call with a success and a failure callback, waits for the first of them and returns
  // what was recorded. The start function receives both callbacks and passes them to the client
  // under test.
  template <class Start>
  TransportOutcome run(Start start) {
    // The callbacks write to this local by reference, so they must have run before the function
    // returns.
    TransportOutcome out;
    start([&](const Value& v) {
          ++out.calls;
          // Once a callback has come on another thread the flag stays false, whatever later
          // callbacks do.
          out.onMainThread = out.onMainThread && platform::isMainThread();
          out.object = v;
        },
        [&](const platform::HttpError& e) {
          ++out.calls;
          out.onMainThread = out.onMainThread && platform::isMainThread();
          out.error = e;
        });
    EXPECT_TRUE(platform::mainLoop().runUntil([&] { return out.calls > 0; }, platform::seconds(20)));
    // Work still queued is run before counting, so a second callback right behind the first would
    // raise the count to 2.
    platform::mainLoop().drain();
    EXPECT_EQ(out.calls, 1);
    EXPECT_TRUE(out.onMainThread);
    return out;
  }

  TransportOutcome coded(const std::string& path, const Value& params) {
    return run([&](auto success, auto failure) {
      NetWorkManager::sharedInstance().PostCouponURL(path, params, success, failure);
    });
  }

  TransportOutcome plain(const std::string& path, const Value& params, int method = CXRSdpNetTool::kMethodPOST) {
    return run([&](auto success, auto failure) {
      CXRSdpNetTool::sharedTool().requestWithURLString(WCApi::sdkApiBase() + path, params, method, success, failure);
    });
  }

  // Members are destroyed in reverse order, so the server goes away before the test process it ran
  // beside.
  corvtest::TestProcess app;
  sim::SimServer server;
};

TEST_F(ChannelTransportTest, ACodedCallPostsTheCodedBodyAsTextHtmlAndDecodesTheReply) {
  Value params{{"z", "player01"}, {"b", "pw/一二三"}, {"c", "3"}, {"d", "1001"}, {"x", "app"}};
  TransportOutcome out = coded("login/dologin", params);
  ASSERT_TRUE(out.object);
  EXPECT_EQ((*out.object)["z"].intValue(), 1);
  EXPECT_EQ((*out.object)["x"].stringValue(), "登录成功");
  // The echo is what the server decoded, so equality shows that slashes and Chinese text survive
  // the coding.
  EXPECT_EQ((*out.object)["echo"], params);

  auto requests = server.requests("/sdkapicoupon2/login/dologin");
  ASSERT_EQ(requests.size(), 1u);
  const sim::SimRequest& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.rawQuery, "");
  // The whole list is compared, so a second Content-Type header would fail as well.
  EXPECT_EQ(r.headerValues("Content-Type"), std::vector<std::string>{"text/html"});
  EXPECT_EQ(r.header("Accept-Language"), "zh-Hans-CN;q=1, en-CN;q=0.9");
  ASSERT_TRUE(r.header("User-Agent"));
  EXPECT_NE(r.header("User-Agent")->find("; Scale/3.00)"), std::string::npos);

  // Building the request without sending it gives access to its timeout and raw body.
  auto built = NetWorkManager::sharedInstance().requestWithURL("http://h/p", params);
  ASSERT_TRUE(built);
  EXPECT_EQ(built->timeout, platform::seconds(10));
  // The coded JSON has its slashes escaped: "pw/" is carried as "pw\/". A server that compares
  // text and not parsed values would see the difference.
  EXPECT_EQ(chtest::referenceDecode(built->body), params.toJSON({.escapeSlashes = true}));
}

TEST_F(ChannelTransportTest, AnyCodedReplyBodyGoesToTheDecoderAndOnlyNoBodyFails) {
  const std::string path = "/sdkapicoupon2/Sdkmsg/getmsg";
  // The route has to exist, but each case below sets a fault that decides the actual answer.
  server.route("POST", path, [](const sim::SimRequest&) { return sim::SimResponse::text("unrouted"); });
  Value refusal{{"code", 0}, {"msg", "无公告"}};
  // A coded call looks neither at the status nor at the content type: with a body it succeeds, and
  // the decoder decides what the object is. The HTML page is therefore a success carrying an empty
  // Value, and a status 500 with a coded refusal delivers that refusal. Callers must check the
  // object itself and not rely on the success callback.
  struct Case {
    const char* name;
    sim::RouteFault fault;
    bool succeeds;
    Value object;
  } cases[] = {
      {"an HTML error page with 200", sim::RouteFault::malformed("<html>oops</html>"), true, Value()},
      {"a coded body with status 500", sim::RouteFault::withStatus(500, asText(chtest::referenceReply(refusal.toJSON()))),
       true, refusal},
      {"a coded body as text/plain", [&] { auto f = sim::RouteFault::malformed(asText(chtest::referenceReply("{}")));
                                            f.contentType = "text/plain"; return f; }(),
       true, Value::dictionary()},
      {"status 500 without a body", sim::RouteFault::withStatus(500), false, Value()},
      {"status 200 without a body", sim::RouteFault::malformed(""), false, Value()},
      {"a dropped connection", sim::RouteFault::dropped(), false, Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.setFault("POST", path, c.fault);
    TransportOutcome out = coded("Sdkmsg/getmsg", Value{{"z", "u"}});
    EXPECT_EQ(out.object.has_value(), c.succeeds);
    EXPECT_EQ(out.error.has_value(), !c.succeeds);
    if (out.object) {
      EXPECT_EQ(*out.object, c.object);
    }
  }
}

TEST_F(ChannelTransportTest, ParametersThatCannotBeCodedFailWithoutARequest) {
  // Raw bytes have no JSON form, so the coder produces no body. The failure is still reported
  // through the callback, once and on the main thread, as run checks.
  TransportOutcome out = coded("login/dologin", Value{{"z", platform::Bytes{1}}});
  ASSERT_TRUE(out.error);
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ChannelTransportTest, APlainCallSendsAFormAndParsesTheJSONReply) {
  Value params{{"sj", "13800000000"}, {"username", "玩家 01"}, {"type", "8"}};
  TransportOutcome out = run([&](auto success, auto failure) {
    CXRSdpNetTool::sharedTool().PostWithURLString("Sdkhome/yzm", params, success, failure);
  });
  ASSERT_TRUE(out.object);
  EXPECT_EQ((*out.object)["a"].intValue(), 1);
  EXPECT_EQ((*out.object)["b"].stringValue(), "验证码已发送");
  EXPECT_EQ((*out.object)["c"]["method"].stringValue(), "POST");
  // The echoed body is compared with the platform's own form encoding, which covers the space and
  // the Chinese characters in the user name.
  EXPECT_EQ((*out.object)["c"]["body"].stringValue(), platform::formURLEncode(params));
  auto requests = server.requests("/sdkapicoupon2/Sdkhome/yzm");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(platform::queryDictionary(requests[0].body)["type"].stringValue(), "8");

  // With GET the same encoded text moves from the body to the query string.
  TransportOutcome get = plain("Sdkhome/yzm", params, CXRSdpNetTool::kMethodGET);
  ASSERT_TRUE(get.object);
  EXPECT_EQ((*get.object)["c"]["method"].stringValue(), "GET");
  EXPECT_EQ((*get.object)["c"]["query"].stringValue(), platform::formURLEncode(params));

  auto built = CXRSdpNetTool::sharedTool().requestWithURL("http://h/p", params, CXRSdpNetTool::kMethodPOST);
  ASSERT_TRUE(built);
  EXPECT_EQ(built->timeout, platform::seconds(60));
  // A method number that the tool does not know gives no request at all.
  EXPECT_FALSE(CXRSdpNetTool::sharedTool().requestWithURL("http://h/p", params, 2));
}

TEST_F(ChannelTransportTest, APlainCallFailsOnStatusContentTypeOrABodyThatIsNotJSON) {
  const std::string path = "/sdkapicoupon2/Sdkhome/yzm";
  // Builds a reply with a chosen body and content type, leaving the status as it is.
  auto typed = [](std::string body, std::string type) {
    auto f = sim::RouteFault::malformed(std::move(body));
    f.contentType = std::move(type);
    return f;
  };
  // A plain call is stricter than a coded one: the status must be a success, the content type one
  // of the accepted kinds, and the body a JSON object or array. Thus {"a":1} passes as text/html
  // and fails as text/plain, and a bare 1 fails although its type is right.
  struct Case {
    const char* name;
    sim::RouteFault fault;
    bool succeeds;
  } cases[] = {
      {"JSON as text/html", typed(R"({"a":1})", "text/html"), true},
      {"JSON as text/javascript", typed(R"([1])", "text/javascript"), true},
      {"status 500 with JSON", sim::RouteFault::withStatus(500, R"({"a":1})"), false},
      {"status 404", sim::RouteFault::withStatus(404, "missing"), false},
      {"JSON as text/plain", typed(R"({"a":1})", "text/plain"), false},
      {"an HTML page", typed("<html></html>", "text/html"), false},
      {"an empty body", typed("", "application/json"), false},
      {"a bare number", typed("1", "application/json"), false},
      {"a dropped connection", sim::RouteFault::dropped(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.setFault("*", path, c.fault);
    platform::LogCapture log;
    TransportOutcome out = plain("Sdkhome/yzm", Value{{"sj", "1"}});
    EXPECT_EQ(out.object.has_value(), c.succeeds);
    EXPECT_EQ(out.error.has_value(), !c.succeeds);
    // The error line must appear for each failure and be absent on success.
    EXPECT_EQ(log.contains("error = Error Domain=NSURLErrorDomain Code="), !c.succeeds);
  }
  server.clearFaults();
  std::size_t before = server.requestCount();
  bool called = false;
  // With method 5 no request is built, and neither callback runs. Code that waits for an answer
  // would wait forever, so callers must pass a known method.
  CXRSdpNetTool::sharedTool().requestWithURLString(server.url(path), Value{}, 5, [&](const Value&) { called = true; },
                                                   [&](const platform::HttpError&) { called = true; });
  platform::mainLoop().drain();
  EXPECT_FALSE(called);
  EXPECT_EQ(server.requestCount(), before);
}

TEST_F(ChannelTransportTest, ACodedCallTimesOutAfter10sAndAPlainCallAfter60s) {
  // The time limits are tested by moving the main loop's clock by hand, so the 60 seconds do not
  // really pass.
  struct Case {
    const char* path;
    bool codedCall;
    platform::Duration timeout;
  } cases[] = {{"login/dologin", true, platform::seconds(10)}, {"Sdkhome/yzm", false, platform::seconds(60)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string route = std::string("/sdkapicoupon2/") + c.path;
    server.setFault("*", route, sim::RouteFault::hanging());
    TransportOutcome out;
    auto record = [&](const platform::HttpError& e) {
      ++out.calls;
      out.error = e;
    };
    auto ignore = [&](const Value&) { ++out.calls; };
    if (c.codedCall)
      NetWorkManager::sharedInstance().PostCouponURL(c.path, Value{{"z", "u"}}, ignore, record);
    else
      CXRSdpNetTool::sharedTool().PostWithURLString(c.path, Value{{"sj", "1"}}, ignore, record);
    // The request must have reached the server before the clock moves, so that its timer is
    // already running.
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return server.requests(route).size() == 1; }));
    // This stops one millisecond short, at 9.999 s for the coded call and 59.999 s for the plain
    // one. The short wait that follows gives a callback that came too early the chance to show
    // itself.
    platform::mainLoop().advance(c.timeout - platform::milliseconds(1));
    EXPECT_FALSE(platform::mainLoop().runUntil([&] { return out.calls > 0; }, platform::milliseconds(50)));
    // The last millisecond completes the limit, and the timeout must be reported by the time the
    // advance returns.
    platform::mainLoop().advance(platform::milliseconds(1));
    ASSERT_EQ(out.calls, 1);
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code, platform::HttpErrorCode::Timeout);
    // Both the hanging fault and the request log are removed, so the next case starts with an
    // empty record.
    server.clearFaults();
    server.clearLog();
  }
}

TEST_F(ChannelTransportTest, TheServerAddressesComeFromTheBundle) {
  EXPECT_EQ(WCApi::sdkApiBase(), server.url("/sdkapicoupon2/"));
  // The referer is the web server's address with its scheme removed from the front and "://" added
  // at the end.
  EXPECT_EQ(WCApi::webPayReferer(), "www.vorlix.example://");
  // The entry in the bundle has no trailing slash, so the page's path brings its own.
  EXPECT_EQ(WCApi::boxWelcomePage(), "http://www.vorlix.example/cdcloud/welcome/box");
}

}  // namespace
