// How every endpoint family of the simulated channel server reads a request's fields
// and wraps its coded ("code"/"msg"/"data") and status ("z") replies.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace sim {

// A request field as text; "" when it is missing.
inline std::string paramText(const platform::Value& params, std::string_view key) { return params[key].stringValue(); }

inline platform::Value codeReply(int code, std::string message, platform::Value data = platform::Value::dictionary()) {
  return platform::Value{{"code", code}, {"msg", std::move(message)}, {"data", std::move(data)}};
}

// {"z": status} with the message under the key the endpoint names it by.
inline platform::Value zReply(int status, const std::string& messageKey, std::string message) {
  platform::Value reply{{"z", status}};
  reply.set(messageKey, std::move(message));
  return reply;
}

// A server time in UTC, as strftime writes `format`: the lists, ledgers and orders
// write their times this way.
inline std::string utcTimeText(std::int64_t seconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char out[64];
  return std::strftime(out, sizeof out, format, &tm) ? std::string(out) : std::string();
}

}  // namespace sim
