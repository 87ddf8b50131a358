// GWRpcRequestEnvelope: the HTTP request of one gateway call: a form POST of
// "operationType=<operation>&requestData=<parameter list as JSON, percent-encoded>" with the
// gateway's headers (a fresh lower-case "uuid" per call, "If-None-Match" when the ETag cache
// holds a reply for this very body). "Cookie" and compression are added when it is sent.
// Stateless; thread-safe.
#pragma once

#include <optional>
#include <string>

#include "device/rpc/GWValue.h"
#include "platform/net/HttpRequest.h"

namespace device {

struct GWRpcMethod;

class GWRpcRequestEnvelope {
 public:
  static constexpr double kDefaultTimeout = 10.0;

  static platform::HttpRequest requestWithURL(const std::string& url, const GWRpcMethod& method,
                                              const std::optional<GWValue::List>& params,
                                              double timeout = kDefaultTimeout);
  // A missing list is written "[]" as it is; a list, even an empty one, as escaped JSON.
  static platform::Bytes buildRequestDataWithMethod(const GWRpcMethod& method,
                                                    const std::optional<GWValue::List>& params);
};

}  // namespace device
