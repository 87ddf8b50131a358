// NetWorkManager: the channel SDK's client for coded calls. It posts a parameter
// dictionary as the coded body (DecodeGzipBase64) with "Content-Type: text/html" and a
// 10 s time-out, and hands any reply body to the decoder: success gets the decoded
// object, or a none Value when the body does not decode; the status and content type
// of the reply do not decide. Failure gets the transport's error when no body arrived,
// or at once, without a request, when the parameters cannot be coded. Callbacks run
// on the main queue; nothing is retried or cached. One per Process; thread-safe.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"

namespace platform {
class Process;
}  // namespace platform

namespace channel {

class NetWorkManager {
 public:
  static constexpr platform::Duration kTimeout = platform::seconds(10);

  using Success = std::function<void(const platform::Value& object)>;  // none: no object
  using Failure = std::function<void(const platform::HttpError& error)>;

  explicit NetWorkManager(platform::Process& process);
  static NetWorkManager& sharedInstance();  // the current process's

  // POST to the SDK API base followed by `path`.
  void PostCouponURL(std::string_view path, const platform::Value& parameters, Success success, Failure failure);
  void POST(std::string_view url, const platform::Value& parameters, Success success, Failure failure);

  // The request POST sends for these parameters; nothing when they cannot be coded.
  std::optional<platform::HttpRequest> requestWithURL(std::string_view url, const platform::Value& parameters) const;

 private:
  platform::Process& process_;
};

}  // namespace channel
