// APHTTPCookieStorage: the gateway RPC's own cookie jar, apart from the shared cookie storage.
// It lives in memory only and starts empty at each launch, its list kept by a platform
// cookie store of its own that judges no expiry. The "Cookie" header it builds
// matches by domain alone (paths, expiry and the secure flag are not consulted), and of two
// dot-domain cookies with one name it sends only the more specific.
// Thread-safe: one recursive lock makes each operation atomic; lock()/unlock() hold it
// across several.
#pragma once

#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/CookieStorage.h"
#include "platform/net/HttpCookie.h"

namespace device {

class APHTTPCookieStorage {
 public:
  static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();

  APHTTPCookieStorage() = default;
  static APHTTPCookieStorage& sharedHTTPCookieStorage();  // the current process's

  // Replaces the first stored cookie equal to it (same name, domain and path) in place, or appends.
  void setCookie(const platform::HttpCookie& cookie);
  // Both URLs are ignored.
  void setCookies(const std::vector<platform::HttpCookie>& cookies, std::string_view forURL,
                  std::string_view mainDocumentURL);
  void deleteCookie(const platform::HttpCookie& cookie);  // every equal one
  void deleteAllCookies();
  std::int64_t indexOfCookie(const platform::HttpCookie& cookie) const;  // kNotFound when absent
  std::vector<platform::HttpCookie> cookies() const;
  // The jar never answers by URL; the request header is what it offers.
  std::vector<platform::HttpCookie> cookiesForURL(std::string_view url) const;

  // "a=1;b=2;" for the cookies the URL's host takes ("" when none); nothing without a URL.
  std::optional<std::string> httpCookieHeaderStrForUrl(std::optional<std::string_view> url) const;
  // Adds a candidate to a selection, keeping only the most specific of same-named dot-domain cookies.
  static void tryToAddCookie(const platform::HttpCookie& cookie, std::vector<platform::HttpCookie>& toArray);

  void lock() const { locker_.lock(); }
  void unlock() const { locker_.unlock(); }

 private:
  platform::CookieStorage cookies_{nullptr};
  mutable std::recursive_mutex locker_;
};

}  // namespace device
