// NetworkInterface: the aggregation core's HTTP client. One GET or POST with a text
// body or query, asynchronous (the callback runs on the main queue) or synchronous
// (blocking a background thread), whose JSON reply comes back as a dictionary, or as
// an array for the server list. A failed exchange reaches the caller only as "no
// value"; the HTTP status is not looked at, so a 5xx page is an answer without JSON.
//
// TLS peers are verified against the system's trust store; servers.plist may name, under
// "tessel.certificates", a PEM file of further CAs to trust (a path in the main bundle
// or an absolute one), read when the first NetworkInterface of the process is made.
//
// Time-outs run on the process clock. The synchronous forms must be called off the main
// thread (under the virtual clock the main thread moves time). One per Process;
// thread-safe.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Value.h"

namespace platform {
class Process;
struct HttpRequest;
}  // namespace platform

namespace aggregation {

class NetworkInterface {
 public:
  using Completion = std::function<void(std::optional<platform::Value> reply)>;
  static constexpr std::string_view kTrustedCertificatesKey = "tessel.certificates";
  static constexpr platform::Duration kListTimeout = platform::seconds(3);

  explicit NetworkInterface(platform::Process& process);
  static NetworkInterface& sharedInstance();  // the current process's

  // 6 seconds.
  static double defaultRequesTimeOut() { return 6.0; }

  // `method` is "POST" (the text is the body) or "GET" (the text, escaped where a URL
  // cannot carry it, is the query; no "?" for an empty text). The callback gets the
  // reply's JSON object, an empty dictionary for a body that is no JSON object, and
  // none for a transport failure or an empty body.
  void addHttpRequest(std::string_view url, std::string_view param, std::string_view method, Completion completion);
  void addHttpRequest(std::string_view url, std::string_view param, std::string_view method, Completion completion,
                      platform::Duration timeout);

  // None for a transport failure; otherwise the reply's JSON object, or an empty
  // dictionary (empty body, no JSON object).
  std::optional<platform::Value> addSyncHttpRequest(std::string_view url, std::string_view param,
                                                    std::string_view method);
  std::optional<platform::Value> addSyncHttpRequest(std::string_view url, std::string_view param,
                                                    std::string_view method, platform::Duration timeout);
  // The reply's JSON array, within 3 s; an empty array for anything else. A GET text is
  // appended as it stands.
  platform::Value addSyncHttpRequest2(std::string_view url, std::string_view param, std::string_view method);

  static platform::HttpRequest buildRequest(std::string_view url, std::string_view param, std::string_view method,
                                            platform::Duration timeout, bool escapeQuery);

 private:
  platform::Process& process_;
};

}  // namespace aggregation
