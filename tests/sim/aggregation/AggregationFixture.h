// The aggregation servers on loopback and a hand-made client for them. The signed
// envelope is sealed here by the protocol's own rules (compact JSON, DES-ECB with
// PKCS#7 under the product key's first 8 bytes, Base64 with "+" written "%2B", the MD5
// of "json_data=J&product_code=C&K"), never by the server's reader, so the two are
// checked against each other.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"
#include "platform/security/crypto.h"
#include "sim/aggregation/AggregationSim.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/TestProcess.h"

namespace aggregationtest {

using platform::Value;
using sim::AggregationSeed;
using sim::AggregationSim;
using sim::AggregationState;

inline constexpr const char* kCode = AggregationSeed::kDefaultProductCode;
inline constexpr const char* kKey = AggregationSeed::kDefaultProductKey;

// J: the Base64 of the DES cipher text with "+" written "%2B".
inline std::string seal(const Value& json, const std::string& key) {
  platform::Bytes desKey(8, 0);
  std::copy_n(key.begin(), std::min<std::size_t>(key.size(), 8), desKey.begin());
  auto cipher = platform::Crypto::encrypt(platform::Crypto::Cipher::DES, desKey, json.toJSON());
  EXPECT_TRUE(cipher.ok());
  return platform::replacingAll(platform::base64Encode(cipher.valueOr({})), "+", "%2B");
}

inline std::string signOf(const std::string& jsonData, const std::string& code, const std::string& key) {
  return platform::Crypto::md5Hex("json_data=" + jsonData + "&product_code=" + code + "&" + key);
}

inline std::string envelope(const Value& json, const std::string& code = kCode, const std::string& key = kKey) {
  std::string j = seal(json, key);
  return "json_data=" + j + "&product_code=" + code + "&sign=" + signOf(j, code, key);
}

// The public parameters every signed request carries.
inline Value publicParameters() {
  return Value{{"channel_code", 977},
               {"platform", 1},
               {"device_id", "D1F0C2A4-7E11-4C55-9C1B-2B8E6A0F3D90"},
               {"idfa", ""},
               {"session_id", "5f2b8c0e9d7a4b61a3c2e1f0d9b8a7c6"},
               {"sdk_v", "2.5.3"},
               {"sdk_sub_v", "v1"},
               {"channel_sdk_v", "3.2"},
               {"product_v", ""},
               {"device_os", "iOS"},
               {"device_os_v", "16.4"},
               {"device_name", "iPhone"},
               {"debug", true},
               {"screen_height", 844},
               {"screen_width", 390},
               {"dpi", 460},
               {"net_type", 1},
               {"time", 1'700'000'000'123LL}};
}

inline Value withPublic(const Value& params) {
  Value out = publicParameters();
  for (const auto& [k, v] : params.asDictionary()) out.set(k, v);
  return out;
}

class AggregationFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim.start()); }

  platform::HttpResult send(platform::HttpRequest request) { return simtest::sendAndWait(std::move(request)); }

  platform::HttpResult post(const std::string& url, const std::string& body) {
    platform::HttpRequest request("POST", url);
    request.body = platform::toBytes(body);
    request.timeout = platform::seconds(6);
    return send(std::move(request));
  }

  platform::HttpResult get(const std::string& url) {
    platform::HttpRequest request("GET", url);
    request.timeout = platform::seconds(6);
    return send(std::move(request));
  }

  static Value json(const platform::HttpResult& result) {
    EXPECT_TRUE(result.ok());
    return Value::fromJSON(result.response.bodyText()).valueOr(Value());
  }

  // A signed call to API server `server`, answered with JSON.
  Value call(const std::string& path, const Value& params, std::size_t server = 0) {
    return json(post(sim.apiBase(server) + path, envelope(withPublic(params))));
  }

  Value verify(const std::string& uid, const std::string& sessionId) {
    return call(AggregationSim::kCheckLoginPath, {{"uid", uid}, {"user_name", uid}, {"token", sessionId}});
  }

  corvtest::TestProcess app;
  platform::VirtualClock clock{platform::TimePoint(std::chrono::milliseconds(1'700'000'000'000LL))};
  AggregationSeed seed = [] {
    AggregationSeed s;
    s.users.push_back({.uid = "sub_9f3a", .sessionId = "c0ffee11aa22bb33", .userName = "小号1"});
    return s;
  }();
  AggregationSim sim{seed, {.clock = &clock}};
};

}  // namespace aggregationtest
