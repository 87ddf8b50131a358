// CookieStorage: the process's shared cookie storage. The HTTP client stores every
// "Set-Cookie" of a reply here and sends the matching cookies with later requests;
// callers read, add and delete cookies directly. Expiry is judged by the process
// clock, so virtual time expires cookies too. Kept in memory for the process's life.
// A store of its own (a client's private jar) may leave expiry unjudged: it then keeps
// every cookie it is given until it is replaced or deleted. Thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpCookie.h"
#include "platform/net/HttpHeaders.h"

namespace platform {

class Clock;
class Process;

enum class CookieAcceptPolicy { Always, Never, OnlyFromMainDocumentDomain };

class CookieStorage {
 public:
  explicit CookieStorage(Process& process);
  // A store apart from the process's; with a null clock expiry is not judged.
  explicit CookieStorage(Clock* expiryClock);
  static CookieStorage& shared();  // the current process's

  // Replaces the same cookie (name, domain, path) in place or adds it last; an expired
  // cookie only removes its namesake.
  void setCookie(const HttpCookie& cookie);
  void deleteCookie(const HttpCookie& cookie);  // every same one
  void deleteAllCookies();
  // Every live cookie, in the order they were first stored.
  std::vector<HttpCookie> cookies() const;
  // The live cookies a request to `url` carries, longer paths first.
  std::vector<HttpCookie> cookiesForURL(std::string_view url) const;
  // The "Cookie" field for `url` ("a=1; b=2"), "" when none matches.
  std::string cookieHeaderForURL(std::string_view url) const;
  // Stores the cookies of every "Set-Cookie" field of a reply from `url`, as the policy allows.
  void storeFromResponse(const HttpHeaders& headers, std::string_view url);

  void setCookieAcceptPolicy(CookieAcceptPolicy policy);
  CookieAcceptPolicy cookieAcceptPolicy() const;

 private:
  void purgeExpiredLocked() const;
  bool isExpired(const HttpCookie& cookie) const;
  Clock* const clock_;  // null: expiry is not judged
  mutable std::mutex mutex_;
  mutable std::vector<HttpCookie> cookies_;
  // A web page is never the main document here, so the default policy accepts like Always.
  CookieAcceptPolicy policy_ = CookieAcceptPolicy::OnlyFromMainDocumentDomain;
};

}  // namespace platform
