/*
 * Sends form-encoded calls to a simulated gateway and compares each HTTP reply with what the
 * simulator recorded about it. The fixture's formBody and post build and send a body, envelope
 * parses the whole reply, and call and report hand back the inner result. The tests go from calls
 * refused as unreadable, through entity tags and scripted replies, to faults that strike before a
 * call is counted. Calls, uploads and devices add up within a test, so a request inserted midway
 * changes the counts expected after it.
 */
#include "platform/security/crypto.h"
#include "tests/sim/gateway/GatewayFixture.h"

namespace gatewaytest {
namespace {

using sim::ErrorLogService;
using sim::GatewayReply;
using sim::GatewaySim;
using sim::GatewayStatus;
using sim::RouteFault;
using sim::SecurityService;

using GatewaySimTest = GatewayFixture;

// A refusal still travels as HTTP 200: the reason is in resultStatus, the memo has text, and there
// is no result member. A client must therefore read the envelope to notice it.
TEST_F(GatewaySimTest, RefusesCallsItCannotReadWithAGatewayStatus) {
  const std::string report = SecurityService::kReport;
  struct Case {
    const char* what;
    std::string body;
    // Only names the encoding to announce; the body is sent as written, which is how the gzip row
    // comes to carry plain text.
    std::optional<std::string> encoding;
    int resultStatus;
  } cases[] = {
      {"unknown operation type", formBody("orvipay.security.nothing.here", "[]"), {}, GatewayStatus::UnknownOperation},
      {"no body", "", {}, GatewayStatus::MissingParameter},
      {"no operation type", "requestData=%5B%5D", {}, GatewayStatus::MissingParameter},
      {"no request data", "operationType=" + report, {}, GatewayStatus::MissingParameter},
      {"request object null", formBody(report, "[null]"), {}, GatewayStatus::MissingParameter},
      {"empty parameter list", formBody(report, "[]"), {}, GatewayStatus::MissingParameter},
      {"missing parameter list, bare brackets", "operationType=" + report + "&requestData=[]", {},
       GatewayStatus::MissingParameter},
      {"request object is text", formBody(report, R"(["x"])"), {}, GatewayStatus::MalformedRequest},
      {"log payload is an object", formBody(ErrorLogService::kCollect, "[{}]"), {}, GatewayStatus::MalformedRequest},
      {"broken escape", "operationType=" + report + "&requestData=%5B%ZZ", {}, GatewayStatus::MalformedRequest},
      {"request data not JSON", formBody(report, "[{"), {}, GatewayStatus::MalformedRequest},
      {"request data not a list", formBody(report, R"({"dataMap":{}})"), {}, GatewayStatus::MalformedRequest},
      {"gzip announced, plain body", formBody(report, "[]"), "gzip", GatewayStatus::MalformedRequest},
      {"unknown encoding", formBody(report, "[]"), "br", GatewayStatus::MalformedRequest},
  };
  for (const auto& c : cases) {
    auto result = post(c.body, {.contentEncoding = c.encoding});
    ASSERT_TRUE(result.ok()) << c.what;
    EXPECT_EQ(result.response.status, 200) << c.what;
    Value reply = envelope(result);
    EXPECT_EQ(reply["resultStatus"], Value(c.resultStatus)) << c.what << ": " << result.response.bodyText();
    EXPECT_FALSE(reply["memo"].stringValue().empty()) << c.what;
    EXPECT_FALSE(reply.contains("result")) << c.what;
  }
  auto calls = gateway.calls();
  // Refused calls are logged too, one per row and in table order. The checks on calls[0] rely on
  // the unknown operation staying the first row.
  ASSERT_EQ(calls.size(), std::size(cases));
  EXPECT_EQ(calls[0].operationType, "orvipay.security.nothing.here");
  EXPECT_NE(Value::fromJSON(calls[0].reply.body).valueOr(Value())["memo"].stringValue().find(calls[0].operationType),
            std::string::npos);
  EXPECT_TRUE(gateway.security().devices().empty());

  // Escapes written by hand, as the client's encoder must: a request whose fingerprint is empty.
  auto handMade = post("operationType=" + report + "&requestData=%5B%7B%22dataMap%22%3A%7B%7D%7D%5D");
  // The escapes decode to [{"dataMap":{}}]. The gateway can read that, so the refusal now comes
  // from the service, as a resultCode inside result instead of an error resultStatus.
  EXPECT_EQ(envelope(handMade)["result"]["resultCode"], Value(SecurityService::kResultNoData));
}

TEST_F(GatewaySimTest, EntityTagsAnswerAnUnchangedReplyWithNotModified) {
  std::string form = formBody(ErrorLogService::kCollect, Value::array({logPayload("line;")}).toJSON());
  auto first = post(form);
  ASSERT_TRUE(first.ok());
  // The tag is the MD5 of the reply body in hex, and the double quotes belong to the header value.
  std::string tag = "\"" + platform::Crypto::md5Hex(first.response.body) + "\"";
  EXPECT_EQ(first.response.headers.get("ETag"), tag);

  // An accepted upload gets the same reply text each time, so the second reply has the same tag
  // and shrinks to a 304 without a body.
  auto again = post(form, {.ifNoneMatch = tag});
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.response.status, 304);
  EXPECT_TRUE(again.response.body.empty());
  EXPECT_EQ(gateway.errorLog().uploads().size(), 2u);  // the call was still served
  EXPECT_EQ(gateway.calls().back().reply.status, 304);

  // A tag that does not match brings the full reply back, equal to the first one.
  auto stale = post(form, {.ifNoneMatch = "\"0123456789abcdef0123456789abcdef\""});
  EXPECT_EQ(stale.response.status, 200);
  EXPECT_EQ(stale.response.body, first.response.body);

  // A report reply changes with the server's time, and so does its tag.
  Value issued = report(reportRequest("", "", fingerprint("ic4-A", "ovdid-A")));
  // Sending back the issued sdid and token with an unchanged fingerprint keeps the token. With
  // empty ones the service would issue a new token for each post, and the body and tag would
  // differ even at the same time.
  std::string known =
      formBody(SecurityService::kReport,
               Value::array({reportRequest(issued["sdid"].stringValue(), issued["token"].stringValue(),
                                           fingerprint("ic4-A", "ovdid-A"))})
                   .toJSON());
  auto tagged = post(known);
  std::string reportTag = tagged.response.headers.get("ETag").value_or("");
  EXPECT_EQ(post(known, {.ifNoneMatch = reportTag}).response.status, 304);
  // The test's clock moves only when told to, so the two posts above share one currentTime. One
  // second more turns 1700000000000 into 1700000001000, which is enough to make the old tag stale.
  clock.setNow(clock.now() + platform::seconds(1));
  auto later = post(known, {.ifNoneMatch = reportTag});
  EXPECT_EQ(later.response.status, 200);
  EXPECT_EQ(envelope(later)["result"]["currentTime"], Value("1700000001000"));
}

// A scripted reply stands in for the service's own, and these rows show that its body reaches the
// client byte for byte, even when it is no valid envelope.
TEST_F(GatewaySimTest, ScriptedRepliesReplaceOneOperationForAsLongAsAsked) {
  std::string reportForm =
      formBody(SecurityService::kReport, Value::array({reportRequest("", "", fingerprint("a", "b"))}).toJSON());
  GatewayReply untagged = GatewayReply::success(Value{{"success", true}});
  untagged.entityTag = false;
  struct Case {
    const char* what;
    GatewayReply reply;
    int status;
    // Compared as exact text. Object keys are written in alphabetical order, so a result given as
    // success, sdid comes out as sdid, success.
    std::string body;
    // Whether an ETag header is expected. The rows without one are the empty body, the 503 and the
    // reply whose entityTag is switched off; malformed JSON with status 200 still gets a tag.
    bool tagged;
  } cases[] = {
      {"fixed result", GatewayReply::success(Value{{"success", true}, {"sdid", "S"}}), 200,
       R"({"result":{"sdid":"S","success":true},"resultStatus":1000})", true},
      {"gateway error", GatewayReply::failure(4001, "服务繁忙", "请稍后再试"), 200,
       R"({"memo":"服务繁忙","resultStatus":4001,"tips":"请稍后再试"})", true},
      {"top level not an object", GatewayReply::raw("[1,2,3]"), 200, "[1,2,3]", true},
      {"empty body", GatewayReply::raw(""), 200, "", false},
      {"malformed JSON", GatewayReply::raw(R"({"resultStatus":)"), 200, R"({"resultStatus":)", true},
      {"HTTP error", GatewayReply::raw("busy", 503), 503, "busy", false},
      {"no entity tag", untagged, 200, R"({"result":{"success":true},"resultStatus":1000})", false},
  };
  for (const auto& c : cases) {
    // The count of 1 is used up by the single post below, so no row's script is left over for the
    // next.
    gateway.script(SecurityService::kReport, c.reply, 1);
    auto result = post(reportForm);
    ASSERT_TRUE(result.ok()) << c.what;
    EXPECT_EQ(result.response.status, c.status) << c.what;
    EXPECT_EQ(result.response.bodyText(), c.body) << c.what;
    EXPECT_EQ(result.response.headers.contains("ETag"), c.tagged) << c.what;
  }
  EXPECT_TRUE(gateway.security().devices().empty());  // scripted calls leave the service alone

  // Until cleared, and only for its own operation type.
  gateway.script(SecurityService::kReport, GatewayReply::failure(4001, "down"));
  // Without a count the script stays in force, hence two posts with the same outcome.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(envelope(post(reportForm))["resultStatus"], Value(4001));
  EXPECT_EQ(call(ErrorLogService::kCollect, Value::array({logPayload("x;")})), Value(ErrorLogService::kAccepted));
  gateway.clearScript(SecurityService::kReport);
  EXPECT_EQ(envelope(post(reportForm))["result"]["success"], Value(true));
  // Scripted calls are logged like served ones: 7 rows, 2 posts under the lasting script and 1
  // after clearing make 10. The error-log call has another operation type and is not in this list.
  EXPECT_EQ(gateway.calls(SecurityService::kReport).size(), std::size(cases) + 3);
}

TEST_F(GatewaySimTest, RouteFaultsOnTheGatewayPathComeBeforeAnyCall) {
  std::string form = formBody(ErrorLogService::kCollect, Value::array({logPayload("x;")}).toJSON());
  struct Case {
    const char* what;
    RouteFault fault;
    // Set when no response is to arrive; the row's status and body are then not looked at.
    std::optional<platform::HttpErrorCode> error;
    int status;
    std::string body;
  } cases[] = {
      {"status", RouteFault::withStatus(502, "bad gateway"), {}, 502, "bad gateway"},
      {"garbage", RouteFault::malformed("\x1f\x8b not json"), {}, 200, "\x1f\x8b not json"},
      {"dropped", RouteFault::dropped(), platform::HttpErrorCode::ConnectionLost, 0, ""},
      {"hanging", RouteFault::hanging(), platform::HttpErrorCode::Timeout, 0, ""},
  };
  for (const auto& c : cases) {
    RouteFault once = c.fault;
    // One use per fault keeps a row from affecting the next, and leaves the path working for the
    // plain call at the end of the test.
    once.times = 1;
    gateway.setFault("POST", GatewaySim::kPath, once);
    std::optional<platform::HttpResult> result;
    // Taken before sending, so that the wait below can tell this row's request from those of
    // earlier rows.
    std::size_t before = gateway.requests(GatewaySim::kPath).size();
    // Sent without waiting, because the test itself has to move the clock while the request is
    // pending. The time-out of 6 seconds matches the advance below.
    platform::HttpClient::shared().send(buildRequest(form, {.timeout = platform::seconds(6)}), platform::mainQueue(),
                                        [&](const platform::HttpResult& r) { result = r; });
    // The time-out runs on the client's virtual clock, once the request is in.
    if (c.fault.delay > platform::Duration::zero()) {
      // Advancing earlier could use up the 6 seconds before the gateway had received anything, and
      // the request count at the end would no longer be certain.
      ASSERT_TRUE(platform::mainLoop().runUntil(
          [&] { return gateway.requests(GatewaySim::kPath).size() > before; }, platform::seconds(20)));
      platform::mainLoop().advance(platform::seconds(6));
    }
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return result.has_value(); }, platform::seconds(20))) << c.what;
    if (c.error) {
      ASSERT_FALSE(result->ok()) << c.what;
      EXPECT_EQ(result->error->code, *c.error) << c.what << ": " << result->error->detail;
    } else {
      ASSERT_TRUE(result->ok()) << c.what;
      EXPECT_EQ(result->response.status, c.status) << c.what;
      EXPECT_EQ(result->response.bodyText(), c.body) << c.what;
    }
  }
  EXPECT_TRUE(gateway.calls().empty());
  EXPECT_TRUE(gateway.errorLog().uploads().empty());
  // The HTTP layer saw all 4 requests, yet the call log and the uploads stay empty: a fault
  // answers before the operation is read.
  EXPECT_EQ(gateway.requests(GatewaySim::kPath).size(), std::size(cases));
  EXPECT_EQ(call(ErrorLogService::kCollect, Value::array({logPayload("x;")})), Value(ErrorLogService::kAccepted));
}

}  // namespace
}  // namespace gatewaytest
