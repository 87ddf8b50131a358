// GWRpcError: an error object of the gateway RPC (domain, code, user info), the form every
// RPC failure takes before the client raises it. Gateway errors have the domain
// "GWRpcErrorDomain" and carry Chinese texts for the user under the failure-reason and
// localized-description keys; transport errors keep the URL-loading domain and code, and
// travel inside a gateway error as its cause. Plain data, safe to copy across threads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {
struct HttpError;
}

namespace device {

struct GWRpcError {
  static constexpr const char* kDomain = "GWRpcErrorDomain";
  static constexpr const char* kFailureReasonKey = "NSLocalizedFailureReason";
  static constexpr const char* kDescriptionKey = "NSLocalizedDescription";
  static constexpr const char* kFailingURLKey = "NSErrorFailingURLStringKey";
  // The user-info key under which a gateway error names the transport error behind it.
  static constexpr const char* kCauseKey = "kGWRpcErrorCauseError";
  static constexpr const char* kURLDomain = "NSURLErrorDomain";
  static constexpr std::int64_t kCancelledCode = -999;

  std::string domain = kDomain;
  std::int64_t code = 0;
  platform::Value userInfo = platform::Value::dictionary();
  // The entry "kGWRpcErrorCauseError" of the user info, kept typed.
  std::shared_ptr<const GWRpcError> cause;

  // A gateway error; a missing reason or description is written as "".
  static GWRpcError make(std::int64_t code, std::optional<std::string> reason, std::optional<std::string> description,
                         std::shared_ptr<const GWRpcError> cause = nullptr);
  // A transport failure as the URL-loading system reports it.
  static GWRpcError fromTransport(const platform::HttpError& error);
  // The cancel error of a request to `url`.
  static GWRpcError cancelled(const std::string& url);

  std::string failureReason() const { return userInfo[kFailureReasonKey].stringValue(); }
  // The description entry, else the platform's generic sentence naming domain and code.
  std::string localizedDescription() const;
  // The user info as the log shows it, the cause written out in place.
  std::string userInfoDescription() const;
};

}  // namespace device
