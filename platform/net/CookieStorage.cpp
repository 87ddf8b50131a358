/*
 * Keeps the cookies in one vector under one mutex and drops expired ones lazily, when a read or a
 * store comes across them. Reply fields pass through storeFromResponse into setCookie; for
 * requests, cookiesForURL selects and sorts copies that cookieHeaderForURL joins. The mutex is not
 * recursive, so a public method calls another one only while not holding it.
 */
#include "platform/net/CookieStorage.h"

#include <algorithm>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Process.h"

namespace platform {

CookieStorage::CookieStorage(Process& process) : clock_(&process.singleton<Dispatch>().clock()) {}

CookieStorage::CookieStorage(Clock* expiryClock) : clock_(expiryClock) {}

CookieStorage& CookieStorage::shared() { return Process::current().singleton<CookieStorage>(); }

bool CookieStorage::isExpired(const HttpCookie& cookie) const { return clock_ && cookie.isExpired(clock_->now()); }

// The caller holds mutex_. Const so that the reading methods can purge first, which is why
// cookies_ is mutable.
void CookieStorage::purgeExpiredLocked() const {
  if (!clock_) return;
  TimePoint now = clock_->now();
  cookies_.erase(std::remove_if(cookies_.begin(), cookies_.end(), [&](const HttpCookie& c) { return c.isExpired(now); }),
                 cookies_.end());
}

void CookieStorage::setCookie(const HttpCookie& cookie) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto same = std::find_if(cookies_.begin(), cookies_.end(), [&](const HttpCookie& c) { return c.sameCookie(cookie); });
  // Servers delete a cookie by sending it again already expired. With a null clock this test is
  // false, so such a cookie is stored like any other.
  if (isExpired(cookie)) {
    if (same != cookies_.end()) cookies_.erase(same);
  } else if (same != cookies_.end()) {
    *same = cookie;
  } else {
    cookies_.push_back(cookie);
  }
}

void CookieStorage::deleteCookie(const HttpCookie& cookie) {
  std::lock_guard<std::mutex> lock(mutex_);
  cookies_.erase(std::remove_if(cookies_.begin(), cookies_.end(), [&](const HttpCookie& c) { return c.sameCookie(cookie); }),
                 cookies_.end());
}

void CookieStorage::deleteAllCookies() {
  std::lock_guard<std::mutex> lock(mutex_);
  cookies_.clear();
}

std::vector<HttpCookie> CookieStorage::cookies() const {
  std::lock_guard<std::mutex> lock(mutex_);
  purgeExpiredLocked();
  return cookies_;
}

std::vector<HttpCookie> CookieStorage::cookiesForURL(std::string_view url) const {
  std::vector<HttpCookie> out;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    purgeExpiredLocked();
    for (const auto& c : cookies_)
      if (c.matches(url)) out.push_back(c);
  }
  // Sorts the local copy, so the lock is already released. Stability keeps stored order among
  // equal lengths: "/", "/a", "/b" becomes "/a", "/b", "/".
  std::stable_sort(out.begin(), out.end(), [](const HttpCookie& a, const HttpCookie& b) { return a.path.size() > b.path.size(); });
  return out;
}

std::string CookieStorage::cookieHeaderForURL(std::string_view url) const {
  std::string header;
  for (const auto& c : cookiesForURL(url)) {
    if (!header.empty()) header += "; ";
    header += c.requestHeaderField();
  }
  return header;
}

void CookieStorage::storeFromResponse(const HttpHeaders& headers, std::string_view url) {
  if (cookieAcceptPolicy() == CookieAcceptPolicy::Never) return;
  // Max-Age counts from now, by the process clock when this store judges no expiry.
  TimePoint now = (clock_ ? *clock_ : currentClock()).now();
  // Fields that yield no cookie are skipped. setCookie locks for each cookie separately, so
  // another thread may see a reply's cookies partly stored.
  for (const auto& field : headers.values("Set-Cookie"))
    if (auto cookie = HttpCookie::fromSetCookie(field, url, now)) setCookie(*cookie);
}

void CookieStorage::setCookieAcceptPolicy(CookieAcceptPolicy policy) {
  std::lock_guard<std::mutex> lock(mutex_);
  policy_ = policy;
}

CookieAcceptPolicy CookieStorage::cookieAcceptPolicy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return policy_;
}

}  // namespace platform
