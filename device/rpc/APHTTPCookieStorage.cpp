/*
 * Wraps a platform cookie store in a recursive lock and turns its contents into a request header.
 * The store holds the list; building a header copies that list, filters it by the URL's host and
 * passes each match through tryToAddCookie, which settles clashes between same-named dot-domain
 * cookies before the text is joined. The lock has to be recursive because setCookies calls
 * setCookie while holding it.
 */
#include "device/rpc/APHTTPCookieStorage.h"

#include "platform/foundation/Process.h"
#include "platform/foundation/URL.h"

namespace device {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

bool isDotDomain(const std::string& domain) { return domain.starts_with('.'); }

}  // namespace

APHTTPCookieStorage& APHTTPCookieStorage::sharedHTTPCookieStorage() {
  return platform::Process::current().singleton<APHTTPCookieStorage>();
}

void APHTTPCookieStorage::setCookie(const platform::HttpCookie& cookie) {
  Guard guard(locker_);
  cookies_.setCookie(cookie);
}

void APHTTPCookieStorage::setCookies(const std::vector<platform::HttpCookie>& cookies, std::string_view,
                                     std::string_view) {
  Guard guard(locker_);
  for (const auto& cookie : cookies) setCookie(cookie);
}

void APHTTPCookieStorage::deleteCookie(const platform::HttpCookie& cookie) {
  Guard guard(locker_);
  cookies_.deleteCookie(cookie);
}

void APHTTPCookieStorage::deleteAllCookies() {
  Guard guard(locker_);
  cookies_.deleteAllCookies();
}

// The index refers to the store's order at the time of the call, so a caller that goes on to use
// it should hold lock() across both steps.
std::int64_t APHTTPCookieStorage::indexOfCookie(const platform::HttpCookie& cookie) const {
  Guard guard(locker_);
  const std::vector<platform::HttpCookie> stored = cookies_.cookies();
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i].sameCookie(cookie)) return static_cast<std::int64_t>(i);
  }
  return kNotFound;
}

std::vector<platform::HttpCookie> APHTTPCookieStorage::cookies() const {
  Guard guard(locker_);
  return cookies_.cookies();
}

std::vector<platform::HttpCookie> APHTTPCookieStorage::cookiesForURL(std::string_view) const { return {}; }

std::optional<std::string> APHTTPCookieStorage::httpCookieHeaderStrForUrl(std::optional<std::string_view> url) const {
  if (!url) return std::nullopt;
  std::optional<std::string> host;
  // A URL that does not parse leaves host empty, and then just the cookies without a domain are
  // candidates.
  if (auto parsed = platform::URL::parse(*url)) host = parsed->host();

  Guard guard(locker_);
  std::vector<platform::HttpCookie> selection;
  for (const auto& cookie : cookies_.cookies()) {
    const std::string& domain = cookie.domain;
    // The leading dot keeps suffix matching on a label boundary: ".example.com" takes
    // "api.example.com" but not "badexample.com". A domain without a dot must equal the host.
    bool candidate = domain.empty() ||
                     (host && (isDotDomain(domain) ? host->ends_with(domain) : domain == *host));
    if (candidate) tryToAddCookie(cookie, selection);
  }
  std::string header;
  for (const auto& cookie : selection) header += cookie.requestHeaderField() + ";";
  return header;
}

void APHTTPCookieStorage::tryToAddCookie(const platform::HttpCookie& cookie,
                                         std::vector<platform::HttpCookie>& toArray) {
  const std::string& domain = cookie.domain;
  if (!isDotDomain(domain)) {
    toArray.push_back(cookie);
    return;
  }
  bool refused = false;
  std::vector<bool> replaced(toArray.size(), false);
  // With ".example.com" selected, a same-named ".api.example.com" replaces it; in the opposite
  // order the newcomer is refused. Equal domains let the later cookie win.
  for (std::size_t i = 0; i < toArray.size(); ++i) {
    const auto& other = toArray[i];
    if (other.name != cookie.name || !isDotDomain(other.domain)) continue;
    if (domain == other.domain || domain.ends_with(other.domain))
      replaced[i] = true;
    else if (other.domain.ends_with(domain))
      refused = true;
  }
  std::vector<platform::HttpCookie> kept;
  for (std::size_t i = 0; i < toArray.size(); ++i) {
    if (!replaced[i]) kept.push_back(std::move(toArray[i]));
  }
  toArray = std::move(kept);
  if (!refused) toArray.push_back(cookie);
}

}  // namespace device
