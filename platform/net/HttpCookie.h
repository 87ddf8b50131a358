// HttpCookie: one cookie as the shared cookie storage keeps it. A domain with a
// leading "." matches that domain and every host under it; a domain without one
// matches that host only (a reply's cookie without a Domain attribute). Two cookies
// are the same cookie when name, domain (any case) and path agree. Plain data.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Value.h"

namespace platform {

struct HttpCookie {
  std::string name;
  std::string value;
  std::string domain;
  std::string path = "/";
  std::optional<TimePoint> expires;  // none: a session cookie
  bool secure = false;
  bool httpOnly = false;

  // One "Set-Cookie" field of a reply from `url`, read at `now` (Max-Age counts from
  // it). Nothing for a field without a name, or with a Domain the host is not in.
  static std::optional<HttpCookie> fromSetCookie(std::string_view field, std::string_view url, TimePoint now);
  // The property dictionary ("Name", "Value", "Domain", "Path", "Expires", "Secure",
  // "HttpOnly") that archives a cookie; fromProperties needs at least a name and a domain.
  Value properties() const;
  static std::optional<HttpCookie> fromProperties(const Value& properties);

  bool isExpired(TimePoint now) const { return expires && *expires <= now; }
  // Whether a request to `url` carries this cookie (domain, path and the secure flag).
  bool matches(std::string_view url) const;
  // "name=value", as the "Cookie" request field holds it.
  std::string requestHeaderField() const { return name + "=" + value; }
  bool sameCookie(const HttpCookie& other) const;
};

}  // namespace platform
