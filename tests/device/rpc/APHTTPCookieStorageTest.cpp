/*
 * Checks how the cookie jar chooses cookies for a URL and writes them as header text, how it
 * replaces and deletes them, and that gateway requests take their Cookie header from it. The table
 * test fills a new jar for each case, so no case sees another's cookies. The request test works on
 * the shared jar and the default client, with the test server recording what arrives.
 */
#include "device/rpc/APHTTPCookieStorage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GWRpcTestGateway.h"
#include "device/rpc/GWRpcClient.h"
#include "platform/net/CookieStorage.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace {

using platform::HttpCookie;

HttpCookie cookie(std::string name, std::string value, std::string domain, std::string path = "/") {
  HttpCookie c;
  c.name = std::move(name);
  c.value = std::move(value);
  c.domain = std::move(domain);
  c.path = std::move(path);
  return c;
}

TEST(APHTTPCookieStorageTest, HeaderTextByDomain) {
  struct Case {
    const char* name;
    std::vector<HttpCookie> stored;
    // No URL gives no header at all, while a URL that no cookie matches gives an empty text.
    std::optional<std::string> url;
    std::optional<std::string> header;
  };
  // A domain without a leading dot must equal the host. One with a dot must be the tail of the
  // host, so .example.com covers gw.example.com but not example.com, which lacks the dot. Among
  // dot-domain namesakes the more specific one wins in either stored order, while an exact-host
  // cookie stays out of that contest and is sent as well.
  const Case cases[] = {
      {"empty jar", {}, "https://gw.example.com/mgw.htm", ""},
      {"no URL", {cookie("a", "1", "")}, std::nullopt, std::nullopt},
      {"two cookies in stored order",
       {cookie("a", "1", "gw.example.com"), cookie("b", "2", "gw.example.com")},
       "https://gw.example.com/mgw.htm",
       "a=1;b=2;"},
      {"exact domain only", {cookie("a", "1", "example.com")}, "https://gw.example.com/", ""},
      {"dot domain covers a longer host", {cookie("a", "1", ".example.com")}, "https://gw.example.com/", "a=1;"},
      {"dot domain does not cover its own bare host", {cookie("a", "1", ".example.com")}, "https://example.com/", ""},
      {"no domain matches every host", {cookie("a", "1", "")}, "https://gw.example.com/", "a=1;"},
      {"host-less URL takes only domain-less cookies",
       {cookie("a", "1", ""), cookie("b", "2", ".example.com"), cookie("c", "3", "example.com")},
       "file:///tmp/x",
       "a=1;"},
      {"more specific dot domain wins, stored after",
       {cookie("sid", "wide", ".example.com"), cookie("sid", "narrow", ".gw.example.com")},
       "https://a.gw.example.com/",
       "sid=narrow;"},
      {"more specific dot domain wins, stored first",
       {cookie("sid", "narrow", ".gw.example.com"), cookie("sid", "wide", ".example.com")},
       "https://a.gw.example.com/",
       "sid=narrow;"},
      {"exact-host cookie kept beside a dot-domain namesake",
       {cookie("sid", "host", "a.gw.example.com"), cookie("sid", "dot", ".example.com")},
       "https://a.gw.example.com/",
       "sid=host;sid=dot;"},
      {"paths and the secure flag are not consulted",
       {cookie("a", "1", "gw.example.com", "/elsewhere")},
       "http://gw.example.com/mgw.htm",
       "a=1;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    APHTTPCookieStorage jar;
    // Neither text matches a domain in the table, so the results show that these arguments do not
    // filter the cookies.
    jar.setCookies(c.stored, "ignored", "ignored");
    std::optional<std::string_view> url;
    if (c.url) url = *c.url;
    EXPECT_EQ(jar.httpCookieHeaderStrForUrl(url), c.header);
  }
}

TEST(APHTTPCookieStorageTest, SetReplacesInPlaceAndDeleteRemovesEveryEqualOne) {
  APHTTPCookieStorage jar;
  jar.setCookie(cookie("a", "1", "h"));
  jar.setCookie(cookie("b", "2", "h"));
  jar.setCookie(cookie("a", "3", "H"));  // the same cookie: domains compare without case
  ASSERT_EQ(jar.cookies().size(), 2u);
  // The replacement takes the place of the old cookie, so "b" stays at index 1.
  EXPECT_EQ(jar.cookies()[0].value, "3");
  EXPECT_EQ(jar.indexOfCookie(cookie("b", "", "h")), 1);
  // The path is part of a cookie's identity, unlike its value, which is left empty in these
  // lookups.
  EXPECT_EQ(jar.indexOfCookie(cookie("b", "", "h", "/other")), APHTTPCookieStorage::kNotFound);
  // Gives an empty list even for a host whose header text has cookies, so it cannot stand in for
  // the header call.
  EXPECT_TRUE(jar.cookiesForURL("http://h/").empty());
  jar.deleteCookie(cookie("a", "", "h"));
  EXPECT_EQ(jar.httpCookieHeaderStrForUrl("http://h/"), "b=2;");
  jar.deleteAllCookies();
  EXPECT_TRUE(jar.cookies().empty());
}

class APHTTPCookieRequestTest : public RpcGatewayTest {};

TEST_F(APHTTPCookieRequestTest, RequestsCarryTheJarsCookiesNotTheSharedOnes) {
  // A cookie for the same host in the platform's shared storage. The empty header of the first
  // request shows that the client does not send it.
  platform::CookieStorage::shared().setCookie(cookie("shared", "x", "127.0.0.1"));
  GWRpcClient::defaultClient().executeMethod(textMethod("test.cookie"), GWValue::List{});
  APHTTPCookieStorage::sharedHTTPCookieStorage().setCookie(cookie("sid", "7", "127.0.0.1"));
  GWRpcClient::defaultClient().executeMethod(textMethod("test.cookie"), GWValue::List{});

  auto requests = server.requests("/mgw.htm");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header("Cookie"), "");
  EXPECT_EQ(requests[1].header("Cookie"), "sid=7;");
}

}  // namespace
