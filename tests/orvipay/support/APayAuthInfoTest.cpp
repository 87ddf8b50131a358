/*
 * Pins the exact text that authorisation details turn into, once for the portal link and once for
 * the web order. Both forms hold the same three values under different names, and the fixed terms
 * come before them in the link but after them in the order. The comparisons cover whole strings,
 * so a change in order or separators fails.
 */
#include "orvipay/support/APayAuthInfo.h"

#include <gtest/gtest.h>

using namespace orvipay;

namespace {

TEST(APayAuthInfoTest, DescriptionsNameOnlyTheFieldsThatAreSet) {
  struct Case {
    APayAuthInfo info;
    const char* description;
    const char* wapDescription;
  };
  // The initialisers give the partner id before the redirect address, while the output puts the
  // address first. Only the app id is written without a leading "&", so leaving it empty makes the
  // text start with one.
  const Case cases[] = {
      {{"app1", "pid1", "https://r.example/cb"},
       "thirdpartyId=app1&redirectUri=https://r.example/cb&pid=pid1",
       "app_id=app1&redirect_url=https://r.example/cb&partner=pid1"},
      {{"app1", "", ""}, "thirdpartyId=app1", "app_id=app1"},
      {{"app1", "pid1", ""}, "thirdpartyId=app1&pid=pid1", "app_id=app1&partner=pid1"},
      {{"", "pid1", "r"}, "&redirectUri=r&pid=pid1", "&redirect_url=r&partner=pid1"},
      {{"", "", ""}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(c.info.description(), c.description);
    EXPECT_EQ(c.info.wapDescription(), c.wapDescription);
  }
}

TEST(APayAuthInfoTest, PortalUrlAndWebOrderCarryTheFixedAuthTerms) {
  // The address has its own query, which is expected verbatim, without percent-encoding.
  const APayAuthInfo info("app1", "pid1", "https://r.example/cb?a=1");
  EXPECT_EQ(APayAuthInfo::portalAuthURL(info),
            "orvipayauth://platformapi/startapp?appId=20000122&approveType=005&scope=kuaijie"
            "&prodcutId=WAP_FAST_LOGIN&thirdpartyId=app1&redirectUri=https://r.example/cb?a=1&pid=pid1");
  EXPECT_EQ(APayAuthInfo::webAuthOrder(info),
            "app_id=app1&redirect_url=https://r.example/cb?a=1&partner=pid1"
            "&view=wap&scope=kuaijie&login_goal=auth&prod_code=WAP_FAST_LOGIN");

  const APayAuthInfo noApp("", "pid1", "");
  EXPECT_EQ(APayAuthInfo::portalAuthURL(noApp),
            "orvipayauth://platformapi/startapp?appId=20000122&approveType=005&scope=kuaijie"
            "&prodcutId=WAP_FAST_LOGIN&&pid=pid1");
  EXPECT_EQ(APayAuthInfo::webAuthOrder(noApp),
            "&partner=pid1&view=wap&scope=kuaijie&login_goal=auth&prod_code=WAP_FAST_LOGIN");
}

}  // namespace
