/*
 * Checks the services behind the gateway both by their replies and by the records they keep. A
 * report ties a fingerprint to an sdid and a token, app list operations are granted only for that
 * pair, and error-log uploads are unpacked and stored. Results are read from inside the envelope,
 * where a service puts its own refusals. Several tests build up state step by step, so the order
 * of their requests matters.
 */
#include <algorithm>
#include <set>

#include "tests/sim/gateway/GatewayFixture.h"

namespace gatewaytest {
namespace {

using sim::ErrorLogService;
using sim::SecurityService;

using GatewaySecurity = GatewayFixture;

// Follows one device through changes of identity and facts, then adds two others. Each step
// depends on the token and fingerprint left by the one before it.
TEST_F(GatewaySecurity, ReportIssuesAnSdidAndTokenAndKnowsTheDeviceAgain) {
  Value first = report(reportRequest("", "", fingerprint("ic4-A", "ovdid-A")));
  // The sdid and token cannot be known beforehand, so they are compared with themselves here and
  // only checked for being non-empty below. All other members must match exactly, and an extra one
  // would fail.
  EXPECT_EQ(first, (Value{{"success", true},
                          {"resultCode", "0"},
                          {"sdid", first["sdid"]},
                          {"token", first["token"]},
                          {"currentTime", "1700000000000"},
                          {"version", "3"},
                          {"wkeySwitch", "100"},
                          {"bugTrackSwitch", "1"},
                          {"appListVer", ""}}));
  std::string sdid = first["sdid"].stringValue();
  ASSERT_FALSE(sdid.empty());
  ASSERT_FALSE(first["token"].stringValue().empty());

  std::string token = first["token"].stringValue();
  // Compares the returned token with the previous one before storing it. Since token is captured
  // by reference, the next step's request carries the latest value.
  auto step = [&](const char* what, const Value& request, bool gzip, bool tokenKept) {
    Value result = report(request, {.gzip = gzip});
    EXPECT_EQ(result["sdid"], Value(sdid)) << what;
    EXPECT_EQ(result["token"].stringValue() == token, tokenKept) << what;
    token = result["token"].stringValue();
  };
  // Only IE13 has a new value. It is not among the static facts the service stores, so the token
  // survives.
  step("stored sdid and token, only a dynamic fact moved, compressed",
       reportRequest(sdid, token, fingerprint("ic4-A", "ovdid-A", "375*667", "1700000999.000000")), true, true);
  // The match is made on ovdid-A alone, and the service now also knows the device as ic4-new,
  // which the last step relies on.
  step("storage wiped: new randomized id, same device identifier",
       reportRequest("", "", fingerprint("ic4-new", "ovdid-A")), false, false);
  // ID7 becomes 414*896. The sdid stays, but a changed static fact costs the device its token even
  // though the request carried the current one.
  step("a static fact changed", reportRequest(sdid, token, fingerprint("ic4-new", "ovdid-A", "414*896")), false, false);
  // Both the sdid and the ovdid are empty, so ic4-new is the only link left. The token sent is
  // current and ID7 is unchanged since the last step, so it is kept.
  step("device identifier lost: known by the randomized id",
       reportRequest("", token, fingerprint("ic4-new", "", "414*896")), true, false);

  Value other = report(reportRequest("", "", fingerprint("ic4-B", "ovdid-B")));
  EXPECT_NE(other["sdid"].stringValue(), sdid);
  // An sdid left by an earlier install is taken as it is.
  Value earlier = report(reportRequest("sdid-of-an-earlier-install", "", fingerprint("ic4-C", "ovdid-C")));
  EXPECT_EQ(earlier["sdid"], Value("sdid-of-an-earlier-install"));

  auto devices = gateway.security().devices();
  // The first report and the four steps all landed on one record; B and C added one each. Records
  // are listed in the order they were created.
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].sdid, sdid);
  EXPECT_EQ(devices[0].reports, 5);
  EXPECT_EQ(devices[0].tokensIssued, 4);
  EXPECT_EQ(devices[0].token, token);
  EXPECT_EQ(devices[0].staticFacts["ID7"], Value("414*896"));
  EXPECT_FALSE(devices[0].staticFacts.contains("IE13"));

  auto calls = gateway.calls(SecurityService::kReport);
  // Five reports for the first device and one each for the other two. calls[1] is the compressed
  // step.
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_FALSE(calls[0].gzipped);
  EXPECT_TRUE(calls[1].gzipped);
  // The log keeps the body as received, starting with the gzip magic bytes, while params holds the
  // decompressed and parsed content.
  EXPECT_TRUE(calls[1].request.body.starts_with("\x1f\x8b"));
  EXPECT_EQ(calls[1].params[0]["dataMap"]["IE13"], Value("1700000999.000000"));
  EXPECT_EQ(calls[1].params[0]["sdid"], Value(sdid));
  EXPECT_EQ(calls[0].request.header("uuid").value_or("").size(), 36u);
}

TEST_F(GatewaySecurity, ReportRepliesFollowTheServerSettings) {
  gateway.security().setSettings({.wkeySwitch = "101", .bugTrackSwitch = "0", .appListVer = "7", .appListData = "x"});
  Value result = report(reportRequest("", "", fingerprint("ic4-A", "ovdid-A")));
  EXPECT_EQ(result["wkeySwitch"], Value("101"));
  EXPECT_EQ(result["bugTrackSwitch"], Value("0"));
  EXPECT_EQ(result["appListVer"], Value("7"));

  // A report without a fingerprint is answered, but not as a success.
  Value empty = report(reportRequest("", "", Value::dictionary()));
  EXPECT_EQ(empty, (Value{{"success", false}, {"resultCode", SecurityService::kResultNoData}}));
  // The empty report created no record, so only the device from the first report is there.
  EXPECT_EQ(gateway.security().devices().size(), 1u);
}

TEST_F(GatewaySecurity, AppListOperationsNeedTheCurrentToken) {
  gateway.security().setSettings({.appListVer = "7", .appListData = "wallet://;box://"});
  Value issued = report(reportRequest("", "", fingerprint("ic4-A", "ovdid-A")));
  std::string sdid = issued["sdid"].stringValue(), token = issued["token"].stringValue();
  // Builds the parameter list of one request object that the three operations share.
  auto cmd = [](std::string s, std::string t, std::string applist) {
    return Value::array({Value{{"os", "ios"}, {"userId", ""}, {"sdid", s}, {"token", t}, {"applist", applist}}});
  };
  Value granted{{"success", true}, {"resultCode", "0"}, {"appListData", "wallet://;box://"}, {"appListVer", "7"}};
  // A refusal carries neither the list nor its version.
  Value refused{{"success", false}, {"resultCode", SecurityService::kResultBadToken}};
  // The two refused rows get one half of the pair wrong each: a stale token for a known sdid, then
  // a current token for an unknown sdid.
  struct Case {
    const char* operation;
    Value params;
    Value result;
  } cases[] = {
      {SecurityService::kAppListCmdGet, cmd(sdid, token, ""), granted},
      {SecurityService::kAppListGet, cmd(sdid, token, ""), granted},
      {SecurityService::kAppListCmdReGet, cmd(sdid, token, "wallet://=1"), granted},
      {SecurityService::kAppListCmdGet, cmd(sdid, "stale", ""), refused},
      {SecurityService::kAppListCmdReGet, cmd("unknown", token, "ignored"), refused},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.operation, c.params), c.result) << c.operation << " " << c.params.toJSON();
  // Only the granted re-get left its applist behind; the refused calls after it changed nothing.
  EXPECT_EQ(gateway.security().device(sdid)->appListScan, "wallet://=1");
}

TEST_F(GatewaySecurity, ErrorLogUploadIsKeptAndAnsweredWithTheSuccessText) {
  // Quotes, non-ASCII text and separators must come through JSON, gzip and Base64 unchanged, as
  // the stored text is compared with this string.
  std::string log = "20261209103000,上报失败: \"timeout\",tid-1,ovdid-1,com.corv.test;2026129103001,again,tid-1,ovdid-1,com.corv.test;";
  auto result = post(formBody(ErrorLogService::kCollect, Value::array({logPayload(log)}).toJSON()));
  ASSERT_TRUE(result.ok());
  // The result is the text {"success":true}, not an object.
  EXPECT_EQ(envelope(result), (Value{{"resultStatus", 1000}, {"result", R"({"success":true})"}}));
  auto uploads = gateway.errorLog().uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].error, log);
  EXPECT_EQ(uploads[0].type, "");
  EXPECT_EQ(uploads[0].time, clock.now());

  // Joins a prefix and the remaining bytes into web-safe Base64, so that a row can spoil a single
  // layer and keep the outer ones intact.
  auto packed = [](std::string_view prefix, platform::Bytes rest) {
    platform::Bytes bytes = platform::toBytes(prefix);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return platform::base64Encode(bytes, {.variant = platform::Base64Variant::WebSafe});
  };
  auto gz = [](std::string_view text) { return *platform::Gzip::compress(text); };
  // The rows fail one layer deeper each time: Base64, the "gzip" prefix, the gzip stream, the
  // JSON, and last an error member that is a number instead of text.
  struct Case {
    const char* what;
    std::string payload;
  } refusals[] = {
      {"not Base64", "***"},
      {"no gzip prefix", packed("", gz(R"({"error":"x","type":""})"))},
      {"prefix without a gzip stream", packed("gzip", platform::toBytes("plain text"))},
      {"not JSON", packed("gzip", gz("error=x"))},
      {"no error text", packed("gzip", gz(R"({"error":12,"type":""})"))},
  };
  // A text payload that cannot be unpacked is refused by the service inside result. A payload that
  // is not text at all never gets this far and ends as MalformedRequest.
  for (const auto& c : refusals)
    EXPECT_EQ(call(ErrorLogService::kCollect, Value::array({c.payload})), Value(ErrorLogService::kRefused)) << c.what;
  EXPECT_EQ(gateway.errorLog().uploads().size(), 1u);
}

TEST_F(GatewaySecurity, ConcurrentFirstReportsOfOneDeviceShareOneSdid) {
  constexpr int kPerDevice = 2;  // the library's listen backlog is 5: more would wait for a SYN retry
  // Sized in advance so that each callback writes to its own slot and the vector never moves while
  // requests are pending.
  std::vector<std::optional<platform::HttpResult>> results(2 * kPerDevice);
  for (int i = 0; i < 2 * kPerDevice; ++i) {
    // Even slots report device A and odd ones B, so the four requests interleave as A, B, A, B.
    std::string id = i % 2 ? "B" : "A";
    Value request = reportRequest("", "", fingerprint("ic4-" + id, "ovdid-" + id));
    platform::HttpClient::shared().send(
        buildRequest(formBody(SecurityService::kReport, Value::array({request}).toJSON())), platform::mainQueue(),
        [&results, i](const platform::HttpResult& r) { results[i] = r; });
  }
  // The requests are all started before this first wait, which lets them overlap at the server.
  ASSERT_TRUE(platform::mainLoop().runUntil(
      [&] { return std::all_of(results.begin(), results.end(), [](const auto& r) { return r.has_value(); }); },
      platform::seconds(20)));
  // A set folds equal values, so a size of 1 means both reports of that device received the same
  // sdid.
  std::set<std::string> sdids[2];
  for (int i = 0; i < 2 * kPerDevice; ++i) sdids[i % 2].insert(envelope(*results[i])["result"]["sdid"].stringValue());
  EXPECT_EQ(sdids[0].size(), 1u);
  EXPECT_EQ(sdids[1].size(), 1u);
  EXPECT_EQ(gateway.security().devices().size(), 2u);
}

}  // namespace
}  // namespace gatewaytest
