// A channel server on loopback and a hand-made client for it. The coded body is built
// and read here by the rules of the protocol itself (JSON, Base64 in CR LF lines of 64,
// each character's code plus key i mod 64, "_"-joined, framed by "x" and "y", gzip),
// never by the server's codec, so the two are checked against each other.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/QueryString.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Unicode.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"
#include "platform/security/Gzip.h"
#include "sim/channel/ChannelSim.h"
#include "sim/harness/SimResources.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/TestProcess.h"

namespace channeltest {

using platform::Value;

inline std::vector<char16_t> readKeys() {
  std::vector<char16_t> keys;
  auto list = platform::PropertyList::readFile(sim::resourcePath("resources/WCCodecKeys.plist"));
  EXPECT_TRUE(list.ok());
  if (!list) return keys;
  for (std::size_t i = 0; i < list->size(); ++i) keys.push_back(platform::toCodePoints(list->at(i).stringValue()).at(0));
  EXPECT_EQ(keys.size(), 64u);
  return keys;
}

// Base64 text -> "x" + shifted codes joined by "_" + "y".
inline std::string shiftAndFrame(const std::string& base64, const std::vector<char16_t>& keys) {
  std::vector<std::string> numbers;
  for (std::size_t i = 0; i < base64.size(); ++i)
    numbers.push_back(std::to_string(unsigned(static_cast<unsigned char>(base64[i])) + keys[i % 64]));
  return "x" + platform::joined(numbers, "_") + "y";
}

inline std::string gzip(std::string_view text) {
  auto packed = platform::Gzip::compress(text);
  EXPECT_TRUE(packed.ok());
  return platform::toString(packed.valueOr({}));
}

// Base64 broken into 64-character lines ending in CR LF; `trailingBreak`: also after a
// last line of exactly 64.
inline std::string base64Lines(std::string_view bytes, bool trailingBreak = false) {
  std::string flat = platform::base64Encode(bytes);
  std::string out;
  for (std::size_t i = 0; i < flat.size(); i += 64) {
    out += flat.substr(i, 64);
    if (i + 64 < flat.size() || (trailingBreak && flat.size() - i == 64)) out += "\r\n";
  }
  return out;
}

struct Decoded {
  std::string base64;  // the unshifted text
  std::optional<Value> json;
};

// Reads a coded reply strictly: a line break or any other stray character fails it.
inline Decoded decodeReply(const std::string& body, const std::vector<char16_t>& keys) {
  Decoded out;
  auto inflated = platform::Gzip::inflate(body);
  if (!inflated) return out;
  std::string text = platform::toString(*inflated);
  if (text.size() < 3) return out;
  auto numbers = platform::componentsSeparatedByString(text.substr(1, text.size() - 2), "_");
  for (std::size_t i = 0; i < numbers.size(); ++i) out.base64 += char(std::stol(numbers[i]) - keys[i % 64]);
  auto bytes = platform::base64DecodeStrict(out.base64);
  if (!bytes) return out;
  out.json = Value::fromJSON(platform::toString(*bytes)).value();
  return out;
}

class ChannelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    keys = readKeys();
    ASSERT_TRUE(channel.start());
    ASSERT_NE(channel.codec(), nullptr) << channel.codecError();
    channel.withState([](sim::ChannelState& state) {
      state.data().accounts.push_back(
          sim::ChannelAccount{.userName = "player01", .password = "secret01", .phone = "13800000001"});
    });
  }

  std::string encode(const Value& params) const {
    return gzip(shiftAndFrame(base64Lines(params.toJSON()), keys));
  }

  platform::HttpResult post(const std::string& path, const std::string& body, const std::string& contentType,
                            platform::Duration timeout = platform::seconds(10)) {
    platform::HttpRequest request("POST", channel.apiURL(path));
    request.headers.add("Content-Type", contentType);
    request.body = platform::toBytes(body);
    request.timeout = timeout;
    return send(std::move(request));
  }

  platform::HttpResult get(const std::string& url) { return send(platform::HttpRequest("GET", url)); }

  platform::HttpResult send(platform::HttpRequest request) { return simtest::sendAndWait(std::move(request)); }

  // A coded call answered 200 with a reply that decodes.
  Value call(const std::string& path, const Value& params) {
    auto result = post(path, encode(params), "text/html");
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.response.status, 200) << path;
    Decoded reply = decodeReply(result.response.bodyText(), keys);
    EXPECT_TRUE(reply.json.has_value()) << path;
    return reply.json.value_or(Value());
  }

  // A plain form call answered with JSON.
  Value form(const std::string& path, const Value& fields) {
    auto result = post(path, platform::formURLEncode(fields), "application/x-www-form-urlencoded");
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.response.mimeType(), "application/json") << path;
    return Value::fromJSON(result.response.bodyText()).valueOr(Value());
  }

  Value login(const std::string& name, const std::string& password) {
    return call("login/dologin", {{"z", name}, {"b", password}, {"c", "3"}, {"d", "2001"}, {"e", "IDFA-1"},
                                  {"f", "77"}, {"x", "1001"}});
  }

  void setNow(std::int64_t seconds) { clock.setNow(platform::TimePoint(std::chrono::seconds(seconds))); }

  corvtest::TestProcess app;
  platform::VirtualClock clock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};  // 2023-11-14
  sim::ChannelSim channel{{}, {.clock = &clock}};
  std::vector<char16_t> keys;
};

}  // namespace channeltest
