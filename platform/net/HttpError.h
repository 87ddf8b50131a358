// HttpError: why a request gave no usable reply. The domain and numeric codes are
// the platform's URL-loading ones, so callers that show or compare them see what the
// original system shows; `detail` keeps the transport's own words for the log.
// Plain data, safe to copy across threads.
#pragma once

#include <optional>
#include <string>

#include "platform/net/HttpResponse.h"

namespace platform {

enum class HttpErrorCode : int {
  Other = -1,
  Cancelled = -999,
  BadURL = -1000,
  Timeout = -1001,
  CannotFindHost = -1003,
  CannotConnect = -1004,
  ConnectionLost = -1005,
  TooManyRedirects = -1007,
  NotConnected = -1009,  // the device has no network
  BadStatus = -1011,     // a reply arrived with a status the request does not accept
  SecureConnectionFailed = -1200,
};

struct HttpError {
  static constexpr const char* kDomain = "NSURLErrorDomain";

  std::string domain = kDomain;
  HttpErrorCode code = HttpErrorCode::Other;
  std::string description;
  std::string failingURL;
  std::string detail;
  int status = 0;  // the reply status, for BadStatus

  static HttpError make(HttpErrorCode code, std::string failingURL, std::string detail = {});
  int codeValue() const { return static_cast<int>(code); }
};

// A finished request: a reply, an error, or both (a BadStatus error keeps its reply).
struct HttpResult {
  HttpResponse response;
  std::optional<HttpError> error;
  bool ok() const { return !error.has_value(); }
};

}  // namespace platform
