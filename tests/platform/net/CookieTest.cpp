/*
 * Checks cookies in two layers. HttpCookie turns a Set-Cookie field and the URL it came from into
 * a cookie and decides which URLs it matches; CookieStorage keeps such cookies, builds the Cookie
 * header from them and drops the expired ones. The parsing tests pass in a fixed present, while
 * the storage tests run in a TestProcess and move its clock with mainLoop().advance().
 */
#include "platform/net/CookieStorage.h"

#include <gtest/gtest.h>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "tests/support/TestProcess.h"

namespace {

using namespace platform;

// A fixed present handed to the parser, so that expiry times can be compared exactly on every run.
const TimePoint kNow = TimePoint(std::chrono::seconds(1'700'000'000));

TEST(HttpCookie, SetCookieFieldsAreReadAsBrowsersRead) {
  struct Case {
    const char* field;
    const char* url;
    // False covers a Domain the host is not part of. "ample.com" is a mere text suffix of
    // example.com, and "0.0.1" is a piece of an IP address, which has no parent domains.
    bool stored;
    // A leading dot marks a cookie that named a Domain and so also covers subdomains. Without the
    // dot it belongs to the one host.
    const char* domain;
    // Without a Path that starts with a slash, the URL's path up to its last slash is used:
    // /api/login gives /api, and /login gives /.
    const char* path;
    // Max-Age wins when Expires is there too. Max-Age=0 puts the expiry at the epoch, hence minus
    // 1'700'000'000.
    std::optional<std::int64_t> expiresIn;  // seconds after kNow
  } cases[] = {
      {"a=1", "http://Game.Example.com/api/login", true, "game.example.com", "/api", std::nullopt},
      {"a=1; Path=/", "http://game.example.com/api/login", true, "game.example.com", "/", std::nullopt},
      {"a=1; Path=relative", "http://game.example.com/login", true, "game.example.com", "/", std::nullopt},
      {"a=1; Domain=.Example.com", "http://game.example.com/", true, ".example.com", "/", std::nullopt},
      {"a=1; Domain=example.com", "http://example.com/", true, ".example.com", "/", std::nullopt},
      {"a=1; Domain=other.com", "http://game.example.com/", false, "", "", std::nullopt},
      {"a=1; Domain=ample.com", "http://example.com/", false, "", "", std::nullopt},
      {"a=1; Domain=0.0.1", "http://127.0.0.1/", false, "", "", std::nullopt},
      {"a=1; Max-Age=60", "http://h/", true, "h", "/", 60},
      {"a=1; Max-Age=60; Expires=Wed, 21 Oct 2015 07:28:00 GMT", "http://h/", true, "h", "/", 60},
      {"a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT", "http://h/", true, "h", "/", 1445412480 - 1'700'000'000},
      {"a=1; Max-Age=0", "http://h/", true, "h", "/", -1'700'000'000},
      {"=1", "http://h/", false, "", "", std::nullopt},
      {"novalue", "http://h/", false, "", "", std::nullopt},
      {"a=1", "not a url", false, "", "", std::nullopt},
  };
  for (const auto& c : cases) {
    auto cookie = HttpCookie::fromSetCookie(c.field, c.url, kNow);
    ASSERT_EQ(cookie.has_value(), c.stored) << c.field;
    if (!cookie) continue;
    EXPECT_EQ(cookie->name, "a");
    EXPECT_EQ(cookie->value, "1");
    EXPECT_EQ(cookie->domain, c.domain) << c.field;
    EXPECT_EQ(cookie->path, c.path) << c.field;
    // Has to stop the test on a mismatch, because the check below dereferences expires on the
    // strength of expiresIn.
    ASSERT_EQ(cookie->expires.has_value(), c.expiresIn.has_value()) << c.field;
    if (c.expiresIn) {
      EXPECT_EQ(*cookie->expires, kNow + std::chrono::seconds(*c.expiresIn)) << c.field;
    }
  }
}

TEST(HttpCookie, MatchingByDomainPathAndScheme) {
  auto host = *HttpCookie::fromSetCookie("a=1; Path=/shop", "http://example.com/", kNow);
  // badexample.com ends in the same letters, but it lacks the dot that must come before them.
  auto wide = *HttpCookie::fromSetCookie("a=1; Domain=example.com", "http://example.com/", kNow);
  auto secure = *HttpCookie::fromSetCookie("a=1; Secure", "https://example.com/", kNow);
  struct Case {
    const HttpCookie& cookie;
    const char* url;
    bool matches;
  } cases[] = {
      {host, "http://example.com/shop", true},
      {host, "http://EXAMPLE.com/shop/cart?x=1", true},
      {host, "http://example.com/shopping", false},
      {host, "http://example.com/", false},
      {host, "http://www.example.com/shop", false},
      {wide, "http://www.example.com/", true},
      {wide, "http://example.com/", true},
      {wide, "http://badexample.com/", false},
      {secure, "http://example.com/", false},
      {secure, "https://example.com/", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.cookie.matches(c.url), c.matches) << c.cookie.domain << c.cookie.path << " " << c.url;
}

TEST(HttpCookie, PropertiesRoundTrip) {
  auto cookie = *HttpCookie::fromSetCookie("sid=x y; Max-Age=30; Secure; HttpOnly; Domain=example.com", "https://a.example.com/p/q", kNow);
  auto back = HttpCookie::fromProperties(cookie.properties());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "sid");
  EXPECT_EQ(back->value, "x y");
  EXPECT_EQ(back->domain, ".example.com");
  EXPECT_EQ(back->path, "/p");
  EXPECT_EQ(back->expires, cookie.expires);
  EXPECT_TRUE(back->secure);
  EXPECT_TRUE(back->httpOnly);
  // A name alone is too little to build a cookie from.
  EXPECT_FALSE(HttpCookie::fromProperties(Value{{"Name", "a"}}));
}

TEST(CookieStorage, ReplacesDeletesAndExpiresByTheProcessClock) {
  corvtest::TestProcess app;
  auto& storage = CookieStorage::shared();
  TimePoint now = currentClock().now();
  HttpHeaders reply;
  reply.add("Set-Cookie", "a=1; Max-Age=10");
  reply.add("Set-Cookie", "b=2");
  reply.add("Set-Cookie", "c=3; Path=/deep");
  storage.storeFromResponse(reply, "http://h/");
  // Longer paths come first, then the order of storing, so "c" leads although it was stored last.
  EXPECT_EQ(storage.cookieHeaderForURL("http://h/deep/x"), "c=3; a=1; b=2");

  // The same name, domain and path replaces in place; another path is another cookie.
  storage.setCookie(*HttpCookie::fromSetCookie("b=22", "http://h/", now));
  storage.setCookie(*HttpCookie::fromSetCookie("b=other; Path=/deep", "http://h/", now));
  EXPECT_EQ(storage.cookieHeaderForURL("http://h/"), "a=1; b=22");
  // Four are a, c and two cookies named b, one under / and one under /deep.
  EXPECT_EQ(storage.cookies().size(), 4u);

  // A reply that expires a cookie removes it.
  HttpHeaders logout;
  // Aimed at the b under / only; the one under /deep has another path and stays.
  logout.add("Set-Cookie", "b=; Max-Age=0");
  storage.storeFromResponse(logout, "http://h/");
  EXPECT_EQ(storage.cookieHeaderForURL("http://h/"), "a=1");

  // Exactly the Max-Age of "a": a cookie is already gone at its moment of expiry, not just after
  // it. The two left, c and the second b, have no expiry.
  mainLoop().advance(seconds(10));
  EXPECT_EQ(storage.cookieHeaderForURL("http://h/"), "");
  EXPECT_EQ(storage.cookies().size(), 2u);

  storage.setCookieAcceptPolicy(CookieAcceptPolicy::Never);
  storage.storeFromResponse(reply, "http://h/");
  // Had the reply been stored, a and b would have come back and made the count 4.
  EXPECT_EQ(storage.cookies().size(), 2u);
  // The value differs from the stored "3", which shows that deletion goes by name, domain and
  // path.
  storage.deleteCookie(*HttpCookie::fromSetCookie("c=anything; Path=/deep", "http://h/", now));
  EXPECT_EQ(storage.cookies().size(), 1u);
  storage.deleteAllCookies();
  EXPECT_TRUE(storage.cookies().empty());
}

// A client's private jar: what it is given stays, expired or not, until it is replaced
// or deleted, and the process's shared store never sees it.
TEST(CookieStorage, AStoreWithoutAClockKeepsEveryCookieItIsGiven) {
  corvtest::TestProcess app;
  CookieStorage jar(nullptr);
  TimePoint now = currentClock().now();
  jar.setCookie(*HttpCookie::fromSetCookie("a=1; Max-Age=10", "http://h/", now));
  jar.setCookie(*HttpCookie::fromSetCookie("b=2; Max-Age=0", "http://h/", now));
  // Takes the place of the first "a", so it still stands ahead of b in the header.
  jar.setCookie(*HttpCookie::fromSetCookie("a=11; Max-Age=10", "http://h/", now));
  // Well past the ten seconds of "a". A store with a clock would have dropped it, and b before it.
  mainLoop().advance(seconds(20));
  ASSERT_EQ(jar.cookies().size(), 2u);
  EXPECT_EQ(jar.cookies()[0].value, "11");
  EXPECT_EQ(jar.cookieHeaderForURL("http://h/"), "a=11; b=2");
  EXPECT_TRUE(CookieStorage::shared().cookies().empty());
  jar.deleteCookie(jar.cookies()[1]);
  EXPECT_EQ(jar.cookieHeaderForURL("http://h/"), "a=11");
}

}  // namespace
