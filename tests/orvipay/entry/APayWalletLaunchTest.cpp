/*
 * Pays orders on a test host beside a simulated wallet and checks where each one ends up: in a
 * wallet launch URL, at the cashier, or refused because neither is there. Trial joins the host, a
 * recording cashier seam and a wallet installed under chosen schemes, and its run method pays,
 * drains the pending work and names the destination. The tests cover the choice of scheme, then
 * the contents of the launch, then which orders are passed on unaltered. Settings in the user
 * defaults take part in the choice and are also checked as an outcome of it.
 */
#include "orvipay/support/APayWalletLaunch.h"

#include <gtest/gtest.h>

#include "orvipay/entry/BizContext.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/InstalledApps.h"
#include "sim/wallet/WalletApp.h"
#include "tests/orvipay/entry/EntryTestHost.h"

using namespace orvipay;

namespace {

using platform::Value;
using sim::WalletApp;
namespace Keys = APayDefaultsKeys;

constexpr const char* kCashier = "cashier";
// Schemes in order of preference: the first one is used when the default set is installed, the
// second when it is the only one there.
const std::vector<std::string> kMainland = {"orvipaymatrixbwf0cml3", "orvminipayauth"};
const std::vector<std::string> kHongKong = {"orvipayhkmatrixbwf0cml3", "orvipayhk"};

// Where an order went: the scheme of the wallet launch URL, or kCashier.
struct Trial {
  orvtest::EntryTestHost host;
  std::vector<std::string> cashierOrders;
  // Declared after host, so it is destroyed before the host whose process it was built on.
  std::unique_ptr<WalletApp> wallet;

  explicit Trial(std::vector<std::string> installed) {
    // The lambda captures this, so a Trial must not be copied or moved once built.
    host.facade().setSeams({.cashierRequest = [this](const std::string& order, VuvazuZOD::ResultBlock) {
      cashierOrders.push_back(order);
    }});
    wallet = std::make_unique<WalletApp>(host.app.process(), std::move(installed));
    // The wallet is scripted to send no answer back, which is why run can insist that the host has
    // received no result.
    wallet->setScript({.outcome = WalletApp::Outcome::NoReturn});
  }

  std::string run(const std::string& order, bool dynamicLaunch) {
    host.pay(order, dynamicLaunch);
    host.drain();
    EXPECT_TRUE(host.results.empty());
    // The cashier is looked at first, so a trial in which it received an order reports it whatever
    // the wallet recorded.
    if (!cashierOrders.empty()) return kCashier;
    if (wallet->launches().empty()) return "nothing";
    return wallet->launches().back().scheme;
  }
};

TEST(WalletLaunchTest, ChoosesTheWalletByAreaSettingsAndOrderKind) {
  const std::vector<std::string> all = WalletApp::defaultSchemes();
  struct Case {
    const char* name;
    std::string order;
    std::vector<std::string> installed;
    bool dynamicLaunch;
    Value storedSchemes;  // none: unset
    std::string expected;
    std::string paymentType;
    unsigned long long area;
  };
  // An order stays within its area: a Hong Kong order with only mainland wallets goes to the
  // cashier, and so does the reverse. With dynamic launch a stored list replaces the built-in
  // schemes and is tried in order, so "nope" is skipped as not installed and "custom1" is taken
  // although "orvipayhk" is there too. An empty stored list leaves nothing to try and ends at the
  // cashier, whereas an unset one falls back to the built-in schemes. The express gateway goes to
  // the cashier in either mode.
  const Case cases[] = {
      {"no payment_inst", "a=1", all, false, {}, "orvipaymatrixbwf0cml3", "", 0},
      {"mainland second scheme", "payment_inst=ORVIPAYCN&a=1", {"orvminipayauth"}, false, {}, "orvminipayauth", "cn", 0},
      {"Hong Kong", "payment_inst=ORVIPAYHK&a=1", all, false, {}, "orvipayhkmatrixbwf0cml3", "hk", 1},
      {"Hong Kong quoted, last, mixed case", "a=\"1\"&payment_inst=\"OrviPayHK\"", {"orvipayhk"}, false, {}, "orvipayhk",
       "hk", 1},
      {"Hong Kong order, only mainland wallets", "payment_inst=ORVIPAYHK", kMainland, false, {}, kCashier, "hk", 1},
      {"mainland order, only Hong Kong wallets", "a=1", kHongKong, false, {}, kCashier, "", 0},
      {"express gateway", "paymethod=\"expressGateway\"&a=\"1\"", all, false, {}, kCashier, "", 0},
      {"dynamic launch with stored schemes", "a=1", {"custom1", "orvipayhk"}, true, Value::array({"nope", "custom1"}),
       "custom1", "", 0},
      {"dynamic launch with an empty stored list", "a=1", all, true, Value::array(), kCashier, "", 0},
      {"dynamic launch without stored schemes", "a=1", all, true, {}, "orvipaymatrixbwf0cml3", "", 0},
      {"dynamic launch, express gateway", "paymethod=\"expressGateway\"", all, true, Value::array({"orvipayhk"}),
       kCashier, "", 0},
      {"stored schemes without dynamic launch", "a=1", all, false, Value::array({"orvipayhk"}),
       "orvipaymatrixbwf0cml3", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trial trial(c.installed);
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // Written only when the row has a value, since an unset key and an empty array lead to
    // different destinations.
    if (!c.storedSchemes.isNone()) defaults.setObject(c.storedSchemes, Keys::kLaunchSchemes);
    EXPECT_EQ(trial.run(c.order, c.dynamicLaunch), c.expected);
    EXPECT_EQ(defaults.stringForKey(Keys::kPaymentType), c.paymentType);
    EXPECT_EQ(trial.host.facade().areaType(), c.area);
  }
}

TEST(WalletLaunchTest, TheWalletReadsTheOrderWithItsBizContextAndTheReturnScheme) {
  Trial trial(WalletApp::defaultSchemes());
  // The subject holds a slash, spaces and an "&" inside quotes, so the comparison below fails if
  // escaping for the launch URL loses or splits any of them.
  const std::string order = "partner=\"P4410\"&out_trade_no=\"N1\"&subject=\"a/b & c\"";
  ASSERT_EQ(trial.run(order, false), "orvipaymatrixbwf0cml3");
  const WalletApp::Launch& launch = trial.wallet->launches().back();
  ASSERT_TRUE(launch.decoded) << launch.url;
  // The expected text is built after the run by calling the same function again. That works only
  // while the context comes out the same both times; a stored type of "urlpay", for one, would add
  // an entry to it.
  EXPECT_EQ(launch.dataString, BizContext::appendBizContextIntoOrderStr(order));
  EXPECT_EQ(launch.fromAppUrlScheme, orvtest::EntryTestHost::kScheme);
  EXPECT_EQ(launch.requestType, "SafePay");
  auto url = platform::URL::parse(launch.url);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->host(), "orvipayclient");
  EXPECT_EQ(url->path(), "/");
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().objectForKey(Keys::kType), Value("pay"));
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().objectForKey(Keys::kIs12306), Value(false));
}

TEST(WalletLaunchTest, OrdersThatCarryTheirOwnContextOrAreNotForTheWalletGoAsTheyAre) {
  {
    Trial trial(WalletApp::defaultSchemes());
    // This order goes out exactly as given, with no biz context appended.
    const std::string order = "new_external_info=={\"url\":\"https://m.example/pay\"}";
    ASSERT_EQ(trial.run(order, false), "orvipaymatrixbwf0cml3");
    EXPECT_EQ(trial.wallet->launches().back().dataString, order);
  }
  {
    // No scheme is installed, so the order has to reach the cashier; it does get a biz context on
    // the way, unlike the one above.
    Trial trial({});
    const std::string order = "service=orvipay.acquire.mr.ord.createandpay&out_trade_no=T";
    ASSERT_EQ(trial.run(order, false), kCashier);
    ASSERT_EQ(trial.cashierOrders.size(), 1u);
    EXPECT_EQ(trial.cashierOrders[0], BizContext::appendBizContextIntoOrderStr(order));
    // The text sent and the text kept differ by the appended context, so a comparison with the
    // running order has to use the caller's form.
    EXPECT_EQ(trial.host.facade().executingOrderStr(), order) << "the running order is kept as the caller gave it";
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().objectForKey(Keys::kIs12306), Value(true));
  }
}

TEST(WalletLaunchTest, WithoutWalletOrCashierTheOrderEndsAsNoWalletInstalled) {
  orvtest::EntryTestHost host;
  // Clears the cashier seam; with no WalletApp built either, the order has nowhere to go.
  host.facade().setSeams({});
  host.pay("a=1");
  ASSERT_EQ(host.results.size(), 1u);
  EXPECT_EQ(host.results[0], (Value{{"memo", "未装钱包客户端"}, {"result", ""}, {"resultStatus", "4000"}}));
  // The running order is emptied as well, so the transaction has ended and not merely been
  // answered.
  EXPECT_EQ(host.facade().executingOrderStr(), "");
}

}  // namespace
