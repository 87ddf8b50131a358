// How every endpoint family of the simulated channel server reads a request's fields
// and wraps its coded ("code"/"msg"/"data") and status ("z") replies.
#pragma once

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

}  // namespace sim
