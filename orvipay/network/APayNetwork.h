// APayNetwork: the one HTTP client of the cashier protocol. It posts a request body
// with the caller's headers (30 s time-out, "Content-Type: application/octet-stream"
// unless the caller names another) and hands back the raw reply bytes with the reply's
// header fields, or the failure: a transport error, a status outside 200-299, or a
// reply content type the gateway never sends. Without a URL of its own a request goes
// to the mobile gateway (servers.plist "orvipay.mgw"); the log endpoint's address is
// under "orvipay.sdklog". Callbacks run on the main queue. Thread-safe.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"

namespace platform {
class Process;
}  // namespace platform

namespace orvipay {

class APayNetwork {
 public:
  static constexpr const char* kGatewayServerKey = "orvipay.mgw";
  static constexpr const char* kLogServerKey = "orvipay.sdklog";
  static constexpr platform::Duration kTimeout = platform::seconds(30);

  // The reply body and every header field (repeated fields joined with ", ").
  using Success = std::function<void(const platform::Bytes& data, const platform::Value& headers)>;
  using Failure = std::function<void(const platform::HttpError& error)>;

  explicit APayNetwork(platform::Process& process);
  static APayNetwork& defaultClient();  // the current process's

  // The configured addresses; "" (logged) when servers.plist lacks them.
  std::string gatewayURL() const;
  std::string logURL() const;

  // Accepted for the callers' sake and ignored: the gateway address is configuration.
  void setUrl(std::string_view) {}

  // Starts the POST and returns at once; exactly one of the callbacks runs, on the
  // main queue. An empty url means the gateway. Header values that are strings or
  // numbers are sent; entries with an empty name or another kind of value are skipped.
  void postWithUrl(std::string_view url, const platform::Value& headerDict, platform::Bytes paramData,
                   Success success, Failure failure);
  platform::HttpRequest requestWithUrl(std::string_view url, const platform::Value& headerDict,
                                       platform::Bytes paramData) const;

 private:
  platform::Process& process_;
};

}  // namespace orvipay
