// GWRpcResponseEnvelope: reading a gateway reply: {"resultStatus": 1000 (number or numeric
// text) for success, "result": the payload, "memo": the reason, "tips": the user's message}.
// Every other outcome is a "GWRpcErrorDomain" error: code 0 for an HTTP status other than
// 200, 1 for no body, 2 for a body that is not a JSON object, and the "resultStatus" itself
// when it is not 1000. Stateless; thread-safe; never throws.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "device/rpc/GWRpcError.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpResponse.h"

namespace device {

class GWRpcResponseEnvelope {
 public:
  static constexpr std::int64_t kSuccessStatus = 1000;

  // The whole reply object. `response` is null when there is no reply (a 304 with nothing
  // cached); `responseText` is the body as text, nothing for an empty or undecodable body.
  static std::variant<platform::Value, GWRpcError> parseResponse(const platform::HttpResponse* response,
                                                                 const std::optional<std::string>& responseText);
  // The "result" value of a successful reply (none when it has none), else the gateway error.
  static std::variant<platform::Value, GWRpcError> resultOf(const platform::Value& responseJSON);
};

}  // namespace device
