// A gateway simulator on loopback and a hand-made client for it: requests are built
// the way the security module's RPC client writes them (form body with the operation
// type as it is and the percent-encoded JSON parameter list, optionally gzip-compressed
// with level 9, its headers), sent through the platform HTTP client.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"
#include "platform/security/Gzip.h"
#include "sim/gateway/GatewaySim.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/TestProcess.h"

namespace gatewaytest {

using platform::Value;

struct Sending {
  bool gzip = false;
  std::optional<std::string> ifNoneMatch{};
  std::optional<std::string> contentEncoding{};  // a header without compressing
  platform::Duration timeout = platform::seconds(10);
};

// "operationType=" as it is, "&requestData=" with only letters, digits and "-._~" left.
inline std::string formBody(std::string_view operationType, std::string_view json) {
  return "operationType=" + std::string(operationType) + "&requestData=" +
         platform::percentEncode(json, platform::PercentEncodeSet::Unreserved);
}

// A fingerprint with the keys the service names devices by, a static fact and a dynamic one.
inline Value fingerprint(std::string ic4, std::string ovdid, std::string screen = "375*667",
                         std::string now = "1700000000.000000") {
  return {{"IC4", ic4}, {"ID4", ovdid}, {"IC2", ovdid}, {"ID7", screen}, {"IE1", "ios"}, {"IE13", now}};
}

inline Value reportRequest(std::string sdid, std::string token, Value dataMap) {
  return {{"os", "ios"},          {"sdid", sdid},       {"token", token},         {"omidToken", ""},
          {"version", "3"},       {"lastTime", ""},     {"dataMap", std::move(dataMap)}};
}

// The error-log payload: web-safe Base64 (padded) of "gzip" and the gzip stream of
// {"error": text, "type": ""}.
inline std::string logPayload(std::string_view text) {
  Value message{{"error", text}, {"type", ""}};
  auto gz = platform::Gzip::compress(message.toJSON());
  platform::Bytes packed = platform::toBytes("gzip");
  packed.insert(packed.end(), gz->begin(), gz->end());
  return platform::base64Encode(packed, {.variant = platform::Base64Variant::WebSafe});
}

class GatewayFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gateway.start()); }

  platform::HttpRequest buildRequest(const std::string& form, const Sending& how = {}) const {
    platform::HttpRequest request("POST", gateway.gatewayURL());
    request.headers.add("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    request.headers.add("uuid", platform::makeUUIDString());
    request.headers.add("Connection", "Keep-Alive");
    request.headers.add("Cookie", "");
    if (how.ifNoneMatch) request.headers.add("If-None-Match", *how.ifNoneMatch);
    request.body = platform::toBytes(form);
    if (how.gzip) {
      request.body = *platform::Gzip::compress(form, platform::Gzip::Format::Gzip, 9);
      request.headers.add("Content-Encoding", "gzip");
    } else if (how.contentEncoding) {
      request.headers.add("Content-Encoding", *how.contentEncoding);
    }
    request.timeout = how.timeout;
    request.handleCookies = false;
    return request;
  }

  platform::HttpResult post(const std::string& form, const Sending& how = {}) {
    return simtest::sendAndWait(buildRequest(form, how));
  }

  // The reply's JSON envelope; none when the body is not JSON.
  static Value envelope(const platform::HttpResult& result) {
    return Value::fromJSON(result.response.bodyText()).valueOr(Value());
  }

  Value call(std::string_view operationType, const Value& params, const Sending& how = {}) {
    auto result = post(formBody(operationType, params.toJSON()), how);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.response.status, 200);
    Value reply = envelope(result);
    EXPECT_EQ(reply["resultStatus"].intValue(), sim::GatewayStatus::Success) << result.response.bodyText();
    return reply["result"];
  }

  Value report(const Value& request, const Sending& how = {}) {
    return call(sim::SecurityService::kReport, Value::array({request}), how);
  }

  corvtest::TestProcess app;
  platform::VirtualClock clock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  sim::GatewaySim gateway{{.clock = &clock}};
};

}  // namespace gatewaytest
