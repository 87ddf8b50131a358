/*
 * Sends requests through the publisher network layer to two simulated servers and checks both what
 * arrives there and what the callbacks get back. A test sets the next reply with answer(), then
 * calls post(), which turns the main loop until one of the two callbacks has filled an Outcome,
 * and finally reads the recorded request from the server. The reply is shared with the server's
 * route handlers, so a mutex guards it. Form encoding, envelope reading, URL building and the HMAC
 * are also checked by direct calls that send nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/publisher/CorvNetwork.h"
#include "app/publisher/CorvSuperSDKTools.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/CookieStorage.h"
#include "sim/harness/SimServer.h"
#include "sim/publisher/PublisherSim.h"
#include "tests/support/TestProcess.h"

namespace {

using app::CorvNetwork;
using platform::Value;

// What a request's callbacks were given.
struct Outcome {
  bool succeeded = false;
  Value payload;
  // Stays -1 on failure, because a reply that carries no code of its own reads as 0 and the two
  // must stay distinct.
  int code = -1;
  Value info;
  // Filled on the failure path; tests assert that succeeded is false before they dereference it.
  std::optional<platform::Error> error;
};

class CorvNetworkTest : public ::testing::Test {
 protected:
  // Both routes answer from the same reply, so one answer() serves POST and GET tests alike.
  // Tracking is allowed up front because the "deviceid" parameter is empty without it. A failed
  // ASSERT here keeps the test body from running against a server that did not start.
  void SetUp() override {
    server.route("POST", "/reply", [this](const sim::SimRequest&) {
      // The return value is copied while the lock is held, so answer() can replace the reply
      // without a handler reading it half written.
      std::lock_guard<std::mutex> lock(mutex);
      return reply;
    });
    server.route("GET", "/reply", [this](const sim::SimRequest&) {
      std::lock_guard<std::mutex> lock(mutex);
      return reply;
    });
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(publisher.start());
    authorizeTracking(true);
  }

  // The new reply stays in force until the next call, so several posts can share it.
  void answer(sim::SimResponse response) {
    std::lock_guard<std::mutex> lock(mutex);
    reply = std::move(response);
  }

  void authorizeTracking(bool authorized) {
    platform::DeviceInfo::current().setTrackingAuthorizationStatus(
        authorized ? platform::TrackingAuthorizationStatus::Authorized : platform::TrackingAuthorizationStatus::Denied);
  }

  // Starts a POST and turns the main loop until a callback has run. The callbacks write to a local
  // of this frame by reference, which is why the waiting is done here and not left to the caller.
  // The URL must not be empty, since such a request gets no id and neither callback.
  Outcome post(const std::string& url, const Value& params) {
    std::optional<Outcome> out;
    auto id = CorvNetwork::corvPOSTRequest(
        url, params,
        [&](const Value& payload, int code, const Value& info) {
          // The callback and the predicate below both use "out" without a lock, which holds up
          // because both run on the main thread.
          EXPECT_TRUE(platform::isMainThread());
          out = Outcome{true, payload, code, info, std::nullopt};
        },
        [&](const platform::Error& error) {
          EXPECT_TRUE(platform::isMainThread());
          out = Outcome{false, Value(), -1, Value(), error};
        });
    EXPECT_TRUE(id.has_value());
    EXPECT_TRUE(platform::mainLoop().runUntil([&] { return out.has_value(); }, platform::seconds(20)));
    // If the wait ran out, this gives a default Outcome, so the caller's own checks fail instead
    // of an empty optional being read.
    return out.value_or(Outcome{});
  }

  // Declared first, so it is built before the servers and destroyed after them: they start and
  // stop within a live process.
  corvtest::TestProcess app;
  // The server's handler reads these: they are made before it and outlive it.
  std::mutex mutex;
  // A plain success envelope, so tests that look at the request alone need not call answer().
  sim::SimResponse reply = sim::SimResponse::json(R"({"code":0,"data":"ok"})");
  sim::SimServer server;
  sim::PublisherSim publisher;
};

TEST_F(CorvNetworkTest, PostsAFormWithTheAddedParametersAndThePublisherHeaders) {
  // "source_type" and "deviceid" clash on purpose with the parameters the layer adds, and the
  // number 7 has to come out as the text "7".
  Outcome out = post(server.url("/reply"),
                     Value{{"uid", "player01"}, {"source_type", "android"}, {"deviceid", "caller's"}, {"n", 7}});
  ASSERT_TRUE(out.succeeded);
  auto sent = server.requests("/reply");
  ASSERT_EQ(sent.size(), 1u);
  const std::string idfa = platform::DeviceInfo::current().advertisingIdentifier();
  // Without this check the body comparison below would also pass with the zero identifier, and
  // would not show that a real one was sent.
  ASSERT_NE(idfa, platform::DeviceInfo::kZeroIdentifier);
  // Keys in the dictionary's order; the caller's source type and device id are replaced.
  EXPECT_EQ(sent[0].body, "deviceid=" + idfa + "&n=7&source_type=ios&uid=player01");
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].header("Content-Type"), "application/x-www-form-urlencoded,text/html");
  for (const char* name : {"deviceId", "AppId", "Authorization"}) EXPECT_EQ(sent[0].header(name), "") << name;

  // Without the player's permission to track, "deviceid" is empty, and that is logged.
  authorizeTracking(false);
  platform::LogCapture log;
  post(server.url("/reply"), Value::dictionary());
  // The server keeps the earlier request as well, so the newest one is at the back.
  EXPECT_EQ(server.requests("/reply").back().body, "deviceid=&source_type=ios");
  // Work still queued on the main loop gets its turn before the log is read.
  platform::mainLoop().pumpUntilIdle();
  EXPECT_TRUE(log.contains(app::CorvSuperSDKTools::kTrackingRefused));
}

TEST_F(CorvNetworkTest, FormValuesArriveIntactWhateverTheyHold) {
  struct Case {
    const char* value;
    const char* onTheWire;
  } cases[] = {
      {"a&b", "a%26b"},
      {"x=y", "x%3Dy"},
      {"1+1", "1%2B1"},
      {"two words", "two%20words"},
      {"100%", "100%25"},
      {"中文", "%E4%B8%AD%E6%96%87"},
      {"#frag", "%23frag"},
      {"http://h/p?q", "http%3A//h/p?q"},
      {"", ""},
      {"(null)", "%28null%29"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CorvNetwork::formText(Value{{"v", c.value}}), std::string("v=") + c.onTheWire);
    // Read back by the publisher's form reader, the value is what was sent.
    Outcome out = post(publisher.orderUrl(), Value{{"txid", "G1"}, {"amount", "6"}, {"userdata", c.value}});
    EXPECT_EQ(out.code, 0);
    ASSERT_FALSE(publisher.orders().empty());
    // Orders pile up over the loop, so the last one belongs to this case.
    EXPECT_EQ(publisher.orders().back().params["userdata"], Value(c.value));
  }
  // formText encodes just what it is given. The device id and source type are added earlier, by
  // the request, which is why an empty dictionary gives no text here but a two-parameter body over
  // the wire.
  EXPECT_EQ(CorvNetwork::formText(Value::dictionary()), "");
  EXPECT_TRUE(CorvNetwork::turnParamDataWithDic(Value::dictionary()).empty());
}

// A reply that parses as a JSON object is an envelope: "data" becomes the payload, or the whole
// object if there is none, "msg" is handed on as "message", and a code may be a number or text, so
// "3" reads as 3. Arrays, numbers and bare strings are valid JSON but no objects, so they pass
// through as text with code 0. Bytes that are not UTF-8 cannot become text and give a null
// payload.
TEST_F(CorvNetworkTest, ReadsTheEnvelopeAndTakesEverythingElseAsText) {
  struct Case {
    const char* what;
    std::string body;
    Value payload;
    int code;
    // An empty dictionary means an envelope without "msg"; a null Value means there was no
    // envelope. The check on reply.object in the loop relies on that difference.
    Value info;
  } cases[] = {
      {"envelope", R"({"code":0,"data":"http://g/?uid=1","msg":"ok"})", "http://g/?uid=1", 0, Value{{"message", "ok"}}},
      {"code as text, data an object", R"({"code":"3","data":{"orderid":"P1"}})", Value{{"orderid", "P1"}}, 3,
       Value::dictionary()},
      {"no data: the whole reply", R"({"code":1,"msg":"refused"})", Value{{"code", 1}, {"msg", "refused"}}, 1,
       Value{{"message", "refused"}}},
      {"plain URL", "http://game/?uid=7", "http://game/?uid=7", 0, Value()},
      {"array", "[1,2]", "[1,2]", 0, Value()},
      {"bare JSON string", R"("http://game/?uid=7")", R"("http://game/?uid=7")", 0, Value()},
      {"number", "42", "42", 0, Value()},
      {"empty", "", "", 0, Value()},
      {"broken JSON", R"({"code":0,)", R"({"code":0,)", 0, Value()},
      {"not UTF-8", "\xff\xfe", Value(), 0, Value()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CorvNetwork::Reply reply = CorvNetwork::readReply(platform::toBytes(c.body));
    EXPECT_EQ(reply.payload, c.payload);
    EXPECT_EQ(reply.code, c.code);
    EXPECT_EQ(reply.info, c.info);
    // The object itself goes along only when there is one: a caller can tell a reply that
    // says nothing from a code of 0.
    EXPECT_EQ(reply.object, c.info.isDictionary() ? *Value::fromJSON(c.body) : Value());
  }

  // The same over the wire, whatever the reply's content type says.
  answer(sim::SimResponse::text("http://game/?uid=9"));
  Outcome text = post(server.url("/reply"), Value::dictionary());
  EXPECT_TRUE(text.succeeded);
  EXPECT_EQ(text.payload, Value("http://game/?uid=9"));
  answer(sim::SimResponse::json(R"({"code":2,"data":"x","msg":"m"})"));
  Outcome json = post(server.url("/reply"), Value::dictionary());
  EXPECT_EQ(json.payload, Value("x"));
  EXPECT_EQ(json.code, 2);
  EXPECT_EQ(json.info, Value({{"message", "m"}}));
}

TEST_F(CorvNetworkTest, FailuresReachTheFailureCallbackAndAMissingURLSendsNothing) {
  // The body is a valid envelope with code 0, so the failure must come from the HTTP status, which
  // then becomes the error's code.
  answer(sim::SimResponse::json(R"({"code":0,"data":"x"})", 500));
  Outcome status = post(server.url("/reply"), Value::dictionary());
  ASSERT_FALSE(status.succeeded);
  EXPECT_EQ(status.error->domain, CorvNetwork::kStatusErrorDomain);
  EXPECT_EQ(status.error->code, 500);

  // A broken connection reports in the HTTP client's own error domain, so a caller can tell it
  // from a reply with a bad status.
  server.setFault("*", "/reply", sim::RouteFault::dropped());
  Outcome dropped = post(server.url("/reply"), Value::dictionary());
  ASSERT_FALSE(dropped.succeeded);
  EXPECT_EQ(dropped.error->domain, platform::HttpError::kDomain);

  // A server that never answers is given up after 10 s of the process's clock.
  server.setFault("*", "/reply", sim::RouteFault::hanging());
  std::optional<platform::Error> timedOut;
  // Called directly because post() would turn the loop by itself, and here the test has to stop
  // the clock on both sides of the limit. The success callback may be null.
  CorvNetwork::corvPOSTRequest(server.url("/reply"), Value::dictionary(), nullptr,
                               [&](const platform::Error& e) { timedOut = e; });
  platform::mainLoop().advance(platform::seconds(9.9));
  EXPECT_FALSE(timedOut.has_value());
  // 9.9 s plus 0.2 s makes 10.1 s, just past the limit.
  platform::mainLoop().advance(platform::seconds(0.2));
  // Moving the clock makes the timeout due; the loop then runs until its error has been delivered.
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return timedOut.has_value(); }, platform::seconds(10)));
  EXPECT_EQ(timedOut->code, static_cast<int>(platform::HttpErrorCode::Timeout));
  server.clearFaults();

  platform::LogCapture log;
  bool called = false;
  // A missing URL and an empty one are treated alike: no request id and no callback, just a log
  // line.
  for (const std::optional<std::string>& url : {std::optional<std::string>(), std::optional<std::string>("")}) {
    EXPECT_FALSE(CorvNetwork::corvPOSTRequest(
                     url, Value::dictionary(), [&](const Value&, int, const Value&) { called = true; },
                     [&](const platform::Error&) { called = true; })
                     .has_value());
  }
  // Gives a queued callback the chance to run; without this the flag below would be false whether
  // or not one was coming.
  platform::mainLoop().pumpUntilIdle();
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.contains("without a URL"));
}

TEST_F(CorvNetworkTest, CookiesThePublisherSetsAreArchivedAndComeBackAfterARelaunch) {
  // Max-Age keeps the cookie valid for a day, so it has not expired when the relaunched process
  // loads it.
  answer(sim::SimResponse{200, {{"Set-Cookie", "sid=abc123; Path=/; Max-Age=86400"}}, R"({"code":0})", "text/plain"});
  post(server.url("/reply"), Value::dictionary());
  // The archive is already written by the time post() returns, so a relaunch straight after a
  // reply loses nothing.
  ASSERT_TRUE(platform::UserDefaults::standardUserDefaults().dataForKey(CorvNetwork::kCookieKey).has_value());

  // The next request of this launch carries it back by itself.
  answer(sim::SimResponse::json(R"({"code":0})"));
  post(server.url("/reply"), Value::dictionary());
  EXPECT_EQ(server.requests("/reply").back().header("Cookie"), "sid=abc123");

  app.relaunch();
  EXPECT_TRUE(platform::CookieStorage::shared().cookies().empty()) << "nothing restores them at start";
  // The relaunch empties the cookie storage but leaves the user defaults, so the archive there is
  // what brings the cookie back.
  CorvNetwork::loadCookies();
  EXPECT_EQ(platform::CookieStorage::shared().cookieAcceptPolicy(), platform::CookieAcceptPolicy::Always);
  ASSERT_EQ(platform::CookieStorage::shared().cookies().size(), 1u);
  post(server.url("/reply"), Value::dictionary());
  EXPECT_EQ(server.requests("/reply").back().header("Cookie"), "sid=abc123");

  CorvNetwork::removeCookies();
  EXPECT_TRUE(platform::CookieStorage::shared().cookies().empty());
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().dataForKey(CorvNetwork::kCookieKey).has_value());
  // Both the live cookies and the archive must go. If the archive stayed, this load would bring
  // the cookie back.
  CorvNetwork::loadCookies();
  EXPECT_TRUE(platform::CookieStorage::shared().cookies().empty());
}

TEST_F(CorvNetworkTest, GetPutsTheParametersInTheQueryAndHmacIsHex) {
  std::optional<Value> payload;
  // post() sends POST, so this test makes its own call and waits on the payload. The failure
  // callback may be null.
  CorvNetwork::corvGETRequest(
      server.url("/reply"), Value{{"q", "a b&c"}}, [&](const Value& p, int, const Value&) { payload = p; }, nullptr);
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return payload.has_value(); }, platform::seconds(20)));
  auto sent = server.requests("/reply").back();
  EXPECT_EQ(sent.method, "GET");
  // The server decodes the query, so getting the whole value back shows that its "&" was escaped
  // and did not start a second parameter.
  EXPECT_EQ(sent.queryValue("q"), "a b&c");
  EXPECT_EQ(sent.queryValue("source_type"), "ios");
  EXPECT_EQ(sent.header("Accept"), "application/json");

  // Escapes already in the URL and its fragment survive.
  EXPECT_EQ(CorvNetwork::handleParameter(Value::dictionary(), "http://h/a b%20c#f"), "http://h/a%20b%20c#f");
  // Parameters are joined with "?"; with an empty dictionary, as above, none is added. A raw space
  // becomes %20, while a %20 already there is not escaped again to %2520.
  EXPECT_EQ(CorvNetwork::handleParameter(Value{{"k", "v w"}}, "http://h/p"), "http://h/p?k=v%20w");

  // A widely published HMAC-SHA-256 example: 32 bytes of result written as 64 lowercase hex
  // digits.
  EXPECT_EQ(CorvNetwork::hmac(std::string("The quick brown fox jumps over the lazy dog"), "key"),
            "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
  // No text gives an empty string, not the HMAC of an empty message.
  EXPECT_EQ(CorvNetwork::hmac(std::nullopt, "key"), "");
  EXPECT_EQ(CorvNetwork::headers(), Value({{"deviceId", ""}, {"AppId", ""}, {"Authorization", ""}}));
}

}  // namespace
