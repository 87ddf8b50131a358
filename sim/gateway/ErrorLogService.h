// ErrorLogService: the error-log collector behind the simulated gateway. The one
// parameter is the payload the security module uploads: web-safe Base64 of the four
// bytes "gzip" followed by a gzip stream of the JSON object {"error": log text,
// "type": ""}. A payload that decodes is kept and answered with the result text
// {"success":true}; any other is answered {"success":false} and not kept.
// Thread-safe.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "sim/gateway/GatewayCall.h"
#include "sim/gateway/GatewayReply.h"

namespace sim {

struct ErrorLogUpload {
  std::string error;    // the log file's text
  std::string type;
  std::string payload;  // as uploaded
  platform::TimePoint time;  // arrival, on the server's clock
};

class ErrorLogService {
 public:
  static constexpr const char* kCollect = "orvipay.security.errorLog.collect";
  // The result texts (a JSON text inside the JSON envelope, not an object).
  static constexpr const char* kAccepted = R"({"success":true})";
  static constexpr const char* kRefused = R"({"success":false})";

  GatewayReply collect(const GatewayCall& call);
  std::vector<ErrorLogUpload> uploads() const;

  // The upload a payload carries; none when any layer of it does not decode.
  static std::optional<ErrorLogUpload> decodePayload(std::string_view payload);

 private:
  mutable std::mutex mutex_;
  std::vector<ErrorLogUpload> uploads_;
};

}  // namespace sim
