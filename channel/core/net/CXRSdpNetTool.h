// CXRSdpNetTool: the channel SDK's client for plain calls. It sends a parameter
// dictionary as a form POST (method 0) or as the query of a GET (method 1) and hands
// the parsed JSON reply (an object or array) to success. Failure gets the error for a
// connection failure, a status outside 200-299, a content type other than
// "application/json", "text/json", "text/javascript" or "text/html", or a body that is
// not JSON; the error is logged first. Any other method code sends nothing and calls
// nothing. Callbacks run on the main queue. One per Process; thread-safe.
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

class CXRSdpNetTool {
 public:
  static constexpr int kMethodPOST = 0;
  static constexpr int kMethodGET = 1;
  // The session library's default.
  static constexpr platform::Duration kTimeout = platform::seconds(60);

  using Success = std::function<void(const platform::Value& reply)>;
  using Failure = std::function<void(const platform::HttpError& error)>;

  explicit CXRSdpNetTool(platform::Process& process);
  static CXRSdpNetTool& sharedTool();  // the current process's

  void requestWithURLString(std::string_view url, const platform::Value& parameters, int method, Success success,
                            Failure failure);
  // A form POST to the SDK API base followed by `path`.
  void PostWithURLString(std::string_view path, const platform::Value& parameters, Success success, Failure failure);

  // The request for these arguments; nothing for an unknown method code.
  std::optional<platform::HttpRequest> requestWithURL(std::string_view url, const platform::Value& parameters,
                                                      int method) const;

 private:
  platform::Process& process_;
};

}  // namespace channel
