/*
 * Feeds payment page URLs to APayH5PayOrder::fetchOrderInfoFromH5PayUrl and checks the order text
 * it returns, or that it returns none. The fixture's convert() marks both stored return pages as
 * stale before the call, so the tests can tell an entry that was left alone from one that was
 * emptied or rewritten. Expected orders come in three shapes: the whole page as JSON, a token
 * order and a trade order. The hosts in the URLs are read from the build configuration, because
 * the conversion accepts a known path only on a configured host.
 */
#include "orvipay/entry/APayH5PayOrder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "orvipay/entry/BizContext.h"
#include "orvipay/support/APayBuildConfig.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/orvipay/support/OrvipayTestBundle.h"

using namespace orvipay;

namespace {

namespace Keys = APayDefaultsKeys;
using platform::Value;

constexpr const char* kStale = "stale";
// Used twice: as a marker in the case tables, and as the prefix that such an order really starts
// with.
constexpr const char* kExternal = "new_external_info==";  // expected: the page handed over whole

// Encodes everything outside the unreserved set, so the tags and any '&' or '=' within the text
// can't be taken for parts of the query around it.
std::string quoted(const std::string& query) {
  return platform::percentEncode(query, platform::PercentEncodeSet::Unreserved);
}

// A test app with the build's vendor hosts; URLs are built from whatever hosts the
// build configures.
class APayH5PayOrderTest : public ::testing::Test {
 protected:
  // The app member already exists when this body runs, so the configuration is in place before a
  // test asks for a host.
  APayH5PayOrderTest() { orvtest::installBuildConfig(app); }

  const APayBuildConfig& config() { return APayBuildConfig::current(); }
  platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }
  // A missing entry reads as "(none)", which keeps it apart from one stored as an empty text.
  std::string storedText(const char* key) { return defaults().stringForKey(key).value_or("(none)"); }

  std::string cashier(const std::string& pathAndQuery) {
    return "https://" + config().mobileCashierHost() + pathAndQuery;
  }
  std::string wapGateway(const std::string& pathAndQuery) {
    return "https://" + config().wapGatewayHost() + pathAndQuery;
  }
  // The index picks one of the configured trade hosts. One case asks for index 1, so the test
  // configuration needs at least two of them.
  std::string tradePage(const std::string& query, std::size_t host = 0) {
    return "https://" + config().tradePayHosts().at(host) + "/w/trade_pay.do?" + query;
  }

  // Resets both entries on each call, so one case's result can't pass for the next one's.
  std::optional<std::string> convert(const std::string& url) {
    defaults().setObject(kStale, Keys::kReturnUrl);
    defaults().setObject(kStale, Keys::kSuccessReturnUrl);
    return APayH5PayOrder::fetchOrderInfoFromH5PayUrl(url, defaults(), config());
  }

  // The external-info order carries the page and the SDK's context as compact JSON.
  void expectExternalInfo(const std::optional<std::string>& order, const std::string& url) {
    // A failed ASSERT leaves only this helper; the caller goes on with its own checks.
    ASSERT_TRUE(order);
    ASSERT_EQ(order->rfind(kExternal, 0), 0u) << *order;
    const std::string json = order->substr(std::string(kExternal).size());
    EXPECT_EQ(json.find_first_of(" \n"), std::string::npos) << json;
    // The JSON is compared after parsing, so the URL must come back exactly as given, whatever
    // escapes the text uses.
    EXPECT_EQ(Value::fromJSON(json), Value({{"url", url}, {"bizcontext", BizContext::getBizContext()}}));
  }

  corvtest::TestProcess app;
};

// The token goes in decoded, without the percent signs it had in the URL.
std::string tokenOrder(const std::string& token) {
  return "_input_charset=\"utf-8\"&ordertoken=\"" + token + "\"&pay_channel_id=\"orvipay_sdk\"";
}

// The fields have a fixed order, and one without a value is still written, for example
// pay_phase_id="". Leaving it out would make a different order text.
std::string tradeOrder(const std::string& tradeNo, const std::string& phase, const std::string& appName,
                       const std::string& externToken, const std::string& appEnv) {
  return "trade_no=\"" + tradeNo + "\"&pay_phase_id=\"" + phase +
         "\"&biz_type=\"trade\"&biz_sub_type=\"TRADE\"&app_name=\"" + appName + "\"&extern_token=\"" + externToken +
         "\"&appenv=\"" + appEnv + "\"&pay_channel_id=\"orvipay_sdk\"";
}

// The rules are tried in turn, and one that matches the page but finds nothing to use lets the
// next have a go. A gateway page without a token can thus still convert through a trade or mobile
// pay page named later in the same URL.
TEST_F(APayH5PayOrderTest, CashierAndGatewayPagesConvertByTheFirstRuleThatHolds) {
  const std::string token = quoted("<request_token>RT-1</request_token>");
  struct Case {
    const char* name;
    std::string url;
    std::optional<std::string> order;  // kExternal: the page handed over whole
  };
  // Only the first req_data counts: when it is "none" or has the bad escape %zz, a good one after
  // it isn't used. Inside it, a token must open and close on one line, and U+2028 ends a line as
  // well. So in "A, line separator, B" the tag before A is never closed on its line and B is the
  // token.
  const Case cases[] = {
      {"direct pay assign page", cashier("/home/exterfaceAssign.htm?service=orvipay.wap.create.direct.pay.by.user&x=1"),
       kExternal},
      {"forex assign page", cashier("/home/exterfaceAssign.htm?_input=1&service=create_forex_trade_wap"), kExternal},
      {"assign page of another service", cashier("/home/exterfaceAssign.htm?service=other"), std::nullopt},
      {"mobile pay page", cashier("/cashier/mobilepay.htm?order=9"), kExternal},
      {"gateway token", wapGateway("/service/rest.htm?req_data=" + token), tokenOrder("RT-1")},
      {"cashier token after other pieces",
       cashier("/service/rest.htm?v=2.0&sec_id=MD5&plain&req_data=" + token + "&sign=s"), tokenOrder("RT-1")},
      {"first of two tokens",
       wapGateway("/service/rest.htm?req_data=" +
                  quoted("<x><request_token>A</request_token><request_token>B</request_token></x>")),
       tokenOrder("A")},
      {"token of escaped UTF-8", wapGateway("/service/rest.htm?req_data=" + quoted("<request_token>令牌</request_token>")),
       tokenOrder("令牌")},
      {"empty token", wapGateway("/service/rest.htm?req_data=" + quoted("<request_token></request_token>")),
       std::nullopt},
      {"no closing tag", wapGateway("/service/rest.htm?req_data=" + quoted("<request_token>RT-1")), std::nullopt},
      {"a token stays on its line",
       wapGateway("/service/rest.htm?req_data=" + quoted("<request_token>RT\n-1</request_token>")), std::nullopt},
      {"the first token closed on its own line",
       wapGateway("/service/rest.htm?req_data=" +
                  quoted("<request_token>A\u2028<request_token>B</request_token>")),
       tokenOrder("B")},
      {"token only in a later req_data",
       wapGateway("/service/rest.htm?request_token=1&req_data=none&req_data=" + token), std::nullopt},
      {"bad escape in req_data", wapGateway("/service/rest.htm?req_data=%zz" + token + "&req_data=" + token),
       std::nullopt},
      {"nothing after the question mark", wapGateway("/service/rest.htm?"), std::nullopt},
      {"tokenless gateway page falls to the trade page",
       wapGateway("/service/rest.htm?request_token=&next=https://" + config().tradePayHosts().at(0) +
                  "/w/trade_pay.do?trade_no=T1&cid=C1"),
       tradeOrder("T1", "", "orvtrade", "C1", "")},
      {"tokenless gateway page falls to the mobile pay page",
       wapGateway("/service/rest.htm?req_data=x&next=https://" + config().mobileCashierHost() +
                  "/cashier/mobilepay.htm"),
       kExternal},
      {"paths on a foreign host", "https://pay.example/home/exterfaceAssign.htm?service=create_forex_trade_wap",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> order = convert(c.url);
    // An expected empty result compares unequal to the marker, so it goes to the plain comparison
    // in the other branch.
    if (c.order == kExternal) {
      expectExternalInfo(order, c.url);
    } else {
      EXPECT_EQ(order, c.order);
    }
    // Only a page that is taken over forgets the last page's return URL, and its
    // success page: an earlier trade page's must not end this payment.
    EXPECT_EQ(storedText(Keys::kReturnUrl), c.order ? "" : kStale);
    // Trade orders are left out here because they may store a success page of their own, which has
    // its own test below.
    if (!c.order || c.order->rfind("trade_no=", 0) != 0) {
      EXPECT_EQ(storedText(Keys::kSuccessReturnUrl), c.order ? "" : kStale);
    }
  }
}

// Several keys can supply one value. The token comes from extern_token, then cid, then sid or
// s_id. Without an app_name, a cid gives "orvtrade" and a sid or s_id gives "tb". Trade number,
// token and app name are required, while phase and environment may stay empty.
TEST_F(APayH5PayOrderTest, TradePageKeysFallBackInOrder) {
  struct Case {
    const char* name;
    std::string url;
    std::optional<std::string> order;
  };
  // Token and app name are chosen separately: with cid=C3 and extern_token=E3 the token is E3, yet
  // the cid still gives "orvtrade". A piece is split at its first '=', so trade_no=T8=a yields
  // "T8=a". Empty values count as missing, which lets orvipay_trade_no=T7 step in for an empty
  // trade_no.
  const Case cases[] = {
      {"quoted values", tradePage(R"(trade_no="T1"&payPhaseId="P1"&app_name="shop"&extern_token="E1"&appenv="env")"),
       tradeOrder("T1", "P1", "shop", "E1", "env")},
      {"cid without app name", tradePage("trade_no=T2&cid=C2"), tradeOrder("T2", "", "orvtrade", "C2", "")},
      {"extern token before cid", tradePage("cid=C3&trade_no=T3&extern_token=E3"),
       tradeOrder("T3", "", "orvtrade", "E3", "")},
      {"sid", tradePage("orvipay_trade_no=T4&pay_phase_id=P4&sid=S4", 1), tradeOrder("T4", "P4", "tb", "S4", "")},
      {"s_id", tradePage("trade_no=T5&out_relation_id=R5&s_id=S5"), tradeOrder("T5", "R5", "tb", "S5", "")},
      {"cid before sid", tradePage("trade_no=T6&sid=S6&cid=C6"), tradeOrder("T6", "", "orvtrade", "C6", "")},
      {"empty values and junk pieces skipped",
       cashier("/w/trade_pay.do?trade_no=&orvipay_trade_no=T7&=x&&flag&cid=&sid=S7&appenv="),
       tradeOrder("T7", "", "tb", "S7", "")},
      {"value keeps its own '='", tradePage("trade_no=T8=a&cid=C8"), tradeOrder("T8=a", "", "orvtrade", "C8", "")},
      {"a later equal key wins", tradePage("trade_no=T9&trade_no=T10&cid=C9"),
       tradeOrder("T10", "", "orvtrade", "C9", "")},
      {"no trade number", tradePage("pay_order_id=1&cid=C"), std::nullopt},
      {"no extern token", tradePage("trade_no=T&app_name=shop"), std::nullopt},
      {"no app name", tradePage("trade_no=T&extern_token=E"), std::nullopt},
      {"one character after the path", "https://" + config().tradePayHosts().at(0) + "/w/trade_pay.do?",
       std::nullopt},
      {"path on a foreign host", "https://shop.example/w/trade_pay.do?trade_no=T&cid=C", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convert(c.url), c.order);
  }
}

// The start of the address decides: if it is plain http, the http addresses inside it are changed
// as well; if it is https, nothing is touched, not even an http address in its query. Existing
// https parts must not gain a second s, and an encoded address is matched and stored in its
// encoded form.
TEST_F(APayH5PayOrderTest, PlainHttpReturnPageIsStoredAsHttps) {
  struct Case {
    const char* returnUrl;
    const char* stored;
  };
  const Case cases[] = {
      {"http://shop.example/done", "https://shop.example/done"},
      {"http://shop.example/done?next=http://b.example/", "https://shop.example/done?next=https://b.example/"},
      {"http://shop.example/?next=https://b.example/", "https://shop.example/?next=https://b.example/"},
      {"http%3A%2F%2Fshop.example%2F%3Fb%3Dhttps%3A%2F%2Fc", "https%3A%2F%2Fshop.example%2F%3Fb%3Dhttps%3A%2F%2Fc"},
      {"https://shop.example/?next=http://b.example/", "https://shop.example/?next=http://b.example/"},
      {"shop.example/http", "shop.example/http"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.returnUrl);
    auto order = convert(tradePage(std::string("trade_no=T&cid=C&return_url=") + c.returnUrl));
    EXPECT_EQ(order, tradeOrder("T", "", "orvtrade", "C", ""));
    EXPECT_EQ(storedText(Keys::kReturnUrl), c.stored);
  }
}

// The success page comes from the stored settings, or from the build configuration if that entry
// is missing or empty. The placeholder takes the pay order id, or the trade number when there is
// none.
TEST_F(APayH5PayOrderTest, WithoutReturnPageTheSuccessPageNamesTheOrder) {
  const std::string& builtIn = config().successPageURL();
  // Without a placeholder in the built-in page, the expected and the stored page would match
  // whatever id was used, and the cases would prove nothing.
  ASSERT_NE(builtIn.find("$OrderId$"), std::string::npos) << builtIn;
  // The placeholder is 9 characters long. The loop ends because the ids put in don't contain it.
  auto withId = [](std::string page, const std::string& id) {
    for (std::size_t at; (at = page.find("$OrderId$")) != std::string::npos;) page.replace(at, 9, id);
    return page;
  };
  struct Case {
    const char* name;
    const char* tbReturnUrl;  // nullptr: none stored
    std::string query;
    std::string page;
  };
  const Case cases[] = {
      {"pay order id", nullptr, "trade_no=T1&cid=C&pay_order_id=O1", withId(builtIn, "O1")},
      {"trade number", nullptr, "trade_no=T2&cid=C", withId(builtIn, "T2")},
      {"empty settings page", "", "trade_no=T3&cid=C&return_url=", withId(builtIn, "T3")},
      {"settings page, every placeholder", "https://tb.example/ok?id=$OrderId$&again=$OrderId$",
       "trade_no=T4&sid=S&pay_order_id=O4", "https://tb.example/ok?id=O4&again=O4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is shared by the cases, so a case without a settings page has to remove the entry
    // rather than just not set it.
    if (c.tbReturnUrl)
      defaults().setObject(c.tbReturnUrl, Keys::kTbReturnUrl);
    else
      defaults().removeObjectForKey(Keys::kTbReturnUrl);
    ASSERT_TRUE(convert(tradePage(c.query)));
    // The return page is emptied, not left stale, so only the success page applies to this
    // payment.
    EXPECT_EQ(storedText(Keys::kReturnUrl), "");
    EXPECT_EQ(storedText(Keys::kSuccessReturnUrl), c.page);
  }
}

TEST(APayH5PayOrderUnconfiguredTest, NoUrlOrNoVendorHostsTakesNothingOver) {
  platform::LogCapture logs;
  corvtest::TestProcess app;
  const APayBuildConfig bare(app.process());  // no orvipay.plist in the bundle
  platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObject(kStale, Keys::kReturnUrl);
  const std::string token = quoted("<request_token>RT</request_token>");
  // The list has an empty URL, one with no host, one with neither scheme nor host, and two known
  // paths on a host that isn't configured.
  const std::string urls[] = {"",
                              "https:///home/exterfaceAssign.htm?service=create_forex_trade_wap",
                              "https://any.example/service/rest.htm?req_data=" + token,
                              "/w/trade_pay.do?trade_no=T&cid=C",
                              "https://any.example/cashier/mobilepay.htm"};
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    EXPECT_EQ(APayH5PayOrder::fetchOrderInfoFromH5PayUrl(url, defaults, bare), std::nullopt);
  }
  // Checked once after the loop: if any of the URLs had been taken over, the marker would be gone.
  EXPECT_EQ(defaults.stringForKey(Keys::kReturnUrl), kStale);
}

// Such text could not be stored as the return or success page.
TEST_F(APayH5PayOrderTest, TextThatIsNotUtf8OrHoldsNulIsNoPage) {
  using namespace std::string_literals;
  // Both URLs would convert if it weren't for the bad bytes. The s suffix keeps the two NULs in
  // the text; as a plain literal it would end at the first one and the cid would be lost, so the
  // result would be empty for another reason.
  for (const std::string& url : {cashier("/cashier/mobilepay.htm?x=\xff"), tradePage("trade_no=T\0\0&cid=C"s)}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(convert(url), std::nullopt);
    EXPECT_EQ(storedText(Keys::kReturnUrl), kStale);
    EXPECT_EQ(storedText(Keys::kSuccessReturnUrl), kStale);
  }
}

}  // namespace
