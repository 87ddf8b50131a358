/*
 * Turns one "Set-Cookie" field into an HttpCookie, decides which requests carry it, and converts
 * it to and from a property dictionary. Parsing and matching both send the URL through parseUrl,
 * which lower-cases scheme and host, so later comparisons can be exact. They also share
 * hostInDomain, and the leading dot that fromSetCookie puts on a domain is what matches reads to
 * choose between subdomain and exact-host matching. Expiry plays no part in matches; a caller has
 * to ask isExpired as well.
 */
#include "platform/net/HttpCookie.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>

#include "platform/foundation/Strings.h"
#include "platform/foundation/URL.h"
#include "platform/net/HttpHeaders.h"

namespace platform {

namespace {

struct UrlParts {
  std::string scheme;
  std::string host;
  std::string path;
};

// A cookie's name, value and attributes are cut at spaces and tabs only.
constexpr std::string_view kBlanks = " \t";

// Gives nothing when the text does not parse or has no host. The host may still come back empty,
// so both callers test for that too. The path is made to start with "/", which defaultPath and
// pathMatches rely on.
std::optional<UrlParts> parseUrl(std::string_view text) {
  auto url = URL::parse(text);
  if (!url || !url->host()) return std::nullopt;
  UrlParts parts{toLower(url->scheme()), toLower(*url->host()), url->path()};
  if (parts.path.empty() || parts.path.front() != '/') parts.path = "/" + parts.path;
  return parts;
}

// A test of shape, not of validity: a colon marks IPv6, and digits and dots alone count as IPv4,
// so "1.2" passes as well.
bool isIPAddress(std::string_view host) {
  return host.find(':') != std::string_view::npos ||
         std::all_of(host.begin(), host.end(), [](char c) { return isAsciiDigit(c) || c == '.'; });
}

// The directory of the request path: what a cookie without a Path attribute covers.
std::string defaultPath(const std::string& requestPath) {
  // "/a/b/c" gives "/a/b", while "/a" has its only slash at 0 and gives "/".
  auto slash = requestPath.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return requestPath.substr(0, slash);
}

bool hostInDomain(const std::string& host, const std::string& domain) {
  return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                            host[host.size() - domain.size() - 1] == '.' && !isIPAddress(host));
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
  if (requestPath == cookiePath) return true;
  // Past this line the request path is strictly longer than the cookie path, so the index below is
  // in range. Cookie path "/foo" covers "/foo/bar" but not "/foobar".
  if (!requestPath.starts_with(cookiePath)) return false;
  return cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

}  // namespace

std::optional<HttpCookie> HttpCookie::fromSetCookie(std::string_view field, std::string_view url, TimePoint now) {
  auto origin = parseUrl(url);
  if (!origin || origin->host.empty()) return std::nullopt;
  std::string_view pair = field.substr(0, field.find(';'));
  auto eq = pair.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  HttpCookie cookie;
  cookie.name = std::string(trimmed(pair.substr(0, eq), kBlanks));
  cookie.value = std::string(trimmed(pair.substr(eq + 1), kBlanks));
  if (cookie.name.empty()) return std::nullopt;
  cookie.domain = origin->host;
  cookie.path = defaultPath(origin->path);

  std::optional<TimePoint> maxAgeExpiry;
  // pos stays on the ";" before the next attribute. In "a=b; Path=/x" it starts at 3 and next
  // becomes 12, so the attribute is the 8 characters " Path=/x". Without any ";" the loop does not
  // run.
  std::size_t pos = pair.size();
  while (pos < field.size()) {
    std::size_t next = field.find(';', pos + 1);
    if (next == std::string_view::npos) next = field.size();
    std::string_view attribute = field.substr(pos + 1, next - pos - 1);
    pos = next;
    auto aeq = attribute.find('=');
    std::string key = toLower(std::string(trimmed(attribute.substr(0, aeq), kBlanks)));
    // The npos case needs its own branch: npos + 1 wraps to 0 and would return the whole attribute
    // as its value.
    std::string_view value = aeq == std::string_view::npos ? std::string_view() : trimmed(attribute.substr(aeq + 1), kBlanks);
    if (key == "expires") {
      time_t t = curl_getdate(std::string(value).c_str(), nullptr);
      // curl_getdate returns -1 for a date it cannot read; the attribute is then ignored.
      if (t != -1) cookie.expires = TimePoint(std::chrono::seconds(t));
    } else if (key == "max-age") {
      long long secs = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), secs);
      // The number must fill the whole value, so "10x" is ignored. Zero or less becomes the
      // clock's zero point, which makes the cookie expired rather than a session cookie.
      if (ec == std::errc() && end == value.data() + value.size())
        maxAgeExpiry = secs <= 0 ? TimePoint(Duration::zero()) : now + std::chrono::seconds(secs);
    } else if (key == "domain" && !value.empty()) {
      std::string domain = toLower(std::string(value));
      if (domain.front() == '.') domain.erase(0, 1);
      // A Domain that does not cover the replying host discards the whole cookie, not just the
      // attribute.
      if (!hostInDomain(origin->host, domain)) return std::nullopt;
      // "example.com" and ".example.com" are both stored as ".example.com". An IP address gets no
      // dot and so stays bound to that exact host.
      cookie.domain = isIPAddress(domain) ? domain : "." + domain;
    } else if (key == "path" && !value.empty() && value.front() == '/') {
      cookie.path = std::string(value);
    } else if (key == "secure") {
      cookie.secure = true;
    } else if (key == "httponly") {
      cookie.httpOnly = true;
    }
  }
  // Max-Age wins over Expires, whichever comes first in the field.
  if (maxAgeExpiry) cookie.expires = maxAgeExpiry;
  return cookie;
}

bool HttpCookie::matches(std::string_view url) const {
  auto target = parseUrl(url);
  if (!target || target->host.empty()) return false;
  if (secure && target->scheme != "https") return false;
  // Lower-cased here because a cookie from fromProperties keeps the domain's case as archived.
  std::string d = toLower(domain);
  bool domainOk = d.starts_with('.') ? hostInDomain(target->host, d.substr(1)) : target->host == d;
  return domainOk && pathMatches(target->path, path);
}

// The value is left out, so a newer value still counts as the same cookie. ".example.com" and
// "example.com" differ, which keeps a domain cookie apart from a host-only one.
bool HttpCookie::sameCookie(const HttpCookie& other) const {
  return name == other.name && path == other.path && equalsIgnoringCase(domain, other.domain);
}

Value HttpCookie::properties() const {
  Value p = Value::dictionary();
  p.set("Name", name);
  p.set("Value", value);
  p.set("Domain", domain);
  p.set("Path", path);
  if (expires) p.set("Expires", Date{secondsSince1970(*expires)});
  if (secure) p.set("Secure", "TRUE");
  if (httpOnly) p.set("HttpOnly", "TRUE");
  return p;
}

std::optional<HttpCookie> HttpCookie::fromProperties(const Value& p) {
  HttpCookie c;
  c.name = p["Name"].stringValue();
  c.value = p["Value"].stringValue();
  c.domain = p["Domain"].stringValue();
  if (c.name.empty() || c.domain.empty()) return std::nullopt;
  // Without this test a missing "Path" would overwrite the default "/".
  if (p.contains("Path")) c.path = p["Path"].stringValue();
  // The expiry may be a Date, as properties writes it, or a plain number of seconds since 1970.
  // With neither, the cookie is a session cookie.
  if (const Date* d = p["Expires"].date())
    c.expires = TimePoint(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(d->secondsSince1970)));
  else if (p["Expires"].isNumber())
    c.expires = TimePoint(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(p["Expires"].doubleValue())));
  c.secure = p["Secure"].boolValue();
  c.httpOnly = p["HttpOnly"].boolValue();
  return c;
}

}  // namespace platform
