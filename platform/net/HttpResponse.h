// HttpResponse: a reply as it arrived: status, header fields in order (every
// "Set-Cookie" included), the raw body bytes and the URL that answered (after
// redirects). Plain data, safe to copy across threads.
#pragma once

#include <string>

#include "platform/foundation/Value.h"
#include "platform/net/HttpHeaders.h"

namespace platform {

struct HttpResponse {
  int status = 0;  // 0 when no reply arrived
  HttpHeaders headers;
  Bytes body;
  std::string url;

  std::string bodyText() const { return toString(body); }
  // The media type of "Content-Type" without parameters, lower-cased ("text/html").
  std::string mimeType() const;
  bool operator==(const HttpResponse&) const = default;
};

}  // namespace platform
