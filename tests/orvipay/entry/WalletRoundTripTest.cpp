// Payments end to end against the simulated wallet app: payOrder opens the wallet, the
// wallet sends the host to the background and back with its return URL, the host's
// URL hook hands it to the facade, and the result dictionary reaches the callback.
#include <gtest/gtest.h>

#include "orvipay/entry/VuvazuZOD.h"
#include "orvipay/support/APayAuthInfo.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/InstalledApps.h"
#include "sim/wallet/WalletApp.h"
#include "tests/orvipay/entry/EntryTestHost.h"

using namespace orvipay;

namespace {

using platform::Value;
using sim::WalletApp;
namespace Keys = APayDefaultsKeys;

const std::string kRoundTripOrder =
    "partner=\"P4410\"&out_trade_no=\"N100\"&total_fee=\"6.00\"&payment_inst=\"ORVIPAYCN\"";
// The return URL arrives after the app enters the foreground and before it becomes active. The
// name in the URL entry is the source application the delegate logged, here the wallet's bundle
// id.
const std::vector<std::string> kRoundTrip = {"resignActive", "background", "foreground",
                                             std::string("openURL ") + WalletApp::kBundleId, "active"};

class WalletRoundTripTest : public ::testing::Test {
 protected:
  // The seams count what the facade reports about a transaction. fetchConfigInfo answers inside
  // the call, so the settings are there before the fetch returns and no test has to wait for them.
  // The lambdas capture this, so they are tied to the life of the fixture.
  void SetUp() override {
    host.facade().setSeams({.transactionWillStart = [this](const std::string& order) { started.push_back(order); },
                            .transactionDidFinish = [this] { ++finished; },
                            .fetchConfigInfo =
                                [this](VuvazuZOD::AnswerBlock answer) {
                                  ++settingsFetches;
                                  answer(settings);
                                }});
  }
  platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }

  // Declared before wallet, because members are built in declaration order and wallet takes its
  // process from host.app.
  orvtest::EntryTestHost host;
  WalletApp wallet{host.app.process()};
  std::vector<std::string> started;
  int finished = 0;
  int settingsFetches = 0;
  // What each settings fetch answers. The first test finds it again in the defaults, with the
  // interval as the string "20" and the launch schemes as a plain array of names.
  Value settings{{"configQueryInterval", 20}, {"launchAppSwitch", Value::array({Value{{"scheme", "orvipayhk"}}})}};
};

// Every row is a full payment in the same host, so the test also shows that one payment leaves
// nothing behind that blocks or colours the next. The counters at the end expect one start, one
// finish and one settings fetch per row.
TEST_F(WalletRoundTripTest, EachOutcomeReachesTheStandbyCallbackInEitherResultForm) {
  struct Case {
    WalletApp::Outcome outcome;
    WalletApp::ResultForm form;
    WalletApp::ResultModel model;
    Value expected;
    std::string tradeToken;  // stored afterwards
  };
  const std::string quoted = R"(partner="P4410"&out_trade_no="N100"&total_fee="6.00"&trade_token="TT9"&success="true")";
  const std::string bare = "partner=P4410&out_trade_no=N100&total_fee=6.00&trade_token=TT9&success=true";
  using O = WalletApp::Outcome;
  using F = WalletApp::ResultForm;
  using M = WalletApp::ResultModel;
  // The Paid rows carry a trade_token inside their result and so end with "TT9" stored. The other
  // rows have no result to take a token from and must leave "earlier" in place.
  const Case cases[] = {
      {O::Paid, F::Json, M::Quoted, Value{{"resultStatus", "9000"}, {"memo", ""}, {"result", quoted}}, "TT9"},
      // In the text form an empty value ("memo={}") gives no key.
      {O::Paid, F::Text, M::Bare, Value{{"resultStatus", "9000"}, {"result", bare}}, "TT9"},
      {O::Paid, F::Text, M::Quoted, Value{{"resultStatus", "9000"}, {"result", quoted}}, "TT9"},
      {O::Cancelled, F::Json, M::Quoted, Value{{"resultStatus", "6001"}, {"memo", "用户中途取消"}, {"result", ""}}, "earlier"},
      {O::Cancelled, F::Text, M::Quoted, Value{{"resultStatus", "6001"}, {"memo", "用户中途取消"}}, "earlier"},
      {O::NetworkError, F::Text, M::Quoted, Value{{"resultStatus", "6002"}, {"memo", "网络连接出错"}}, "earlier"},
      {O::Failed, F::Json, M::Quoted, Value{{"resultStatus", "4000"}, {"memo", "订单支付失败"}, {"result", ""}}, "earlier"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(WalletApp::resultStatus(c.outcome) + (c.form == F::Json ? " json" : " text"));
    // Both values are planted to make changes visible: "earlier" shows whether the trade token was
    // overwritten, and "stale" must be gone once the payment has ended.
    defaults().setObject("earlier", Keys::kTradeToken);
    defaults().setObject("stale", Keys::kEndCode);
    host.events.clear();
    host.standbyResults.clear();
    wallet.setScript({.outcome = c.outcome, .form = c.form, .model = c.model, .tradeToken = "TT9"});
    // The suffix makes each order string different: "&n=0" for the first row, "&n=1" for the
    // second. The wallet's result does not repeat it, so the expected strings stay the same for
    // all rows.
    std::string order = kRoundTripOrder + "&n=" + std::to_string(n++);

    host.pay(order);
    // Checked before drain(), while the payment is still under way. After the return the same call
    // must give an empty string.
    EXPECT_EQ(host.facade().executingOrderStr(), order);
    host.drain();

    EXPECT_EQ(host.events, kRoundTrip);
    ASSERT_EQ(host.standbyResults.size(), 1u);
    EXPECT_EQ(host.standbyResults[0], c.expected);
    EXPECT_TRUE(host.results.empty()) << "the wallet's result comes back by URL, not to payOrder's callback";
    EXPECT_EQ(defaults().stringForKey(Keys::kTradeToken), c.tradeToken);
    EXPECT_EQ(host.facade().executingOrderStr(), "");
    EXPECT_FALSE(host.facade().hasPendingCallback());
    EXPECT_EQ(defaults().stringForKey(Keys::kPaymentType), "");
    EXPECT_EQ(defaults().stringForKey(Keys::kEndCode), "");
    platform::mainLoop().advance(platform::seconds(2));
  }
  EXPECT_EQ(started.size(), std::size(cases));
  EXPECT_EQ(finished, static_cast<int>(std::size(cases)));
  EXPECT_EQ(settingsFetches, static_cast<int>(std::size(cases)));
  // The settings answer was unpacked on the way to the defaults: the number 20 reads back as text,
  // and the list of {"scheme": ...} dictionaries has become a list of the scheme strings.
  EXPECT_EQ(defaults().stringForKey(Keys::kFetchConfigInterval), "20");
  EXPECT_EQ(defaults().objectForKey(Keys::kLaunchSchemes), Value::array({"orvipayhk"}));
}

// Coming back to the foreground without a URL gives up the order but not the callback, since the
// wallet's answer may still arrive later.
TEST_F(WalletRoundTripTest, NoReturnFreesTheOrderButKeepsTheCallbackForALateReturn) {
  wallet.setScript({.outcome = WalletApp::Outcome::NoReturn});
  host.pay(kRoundTripOrder);
  host.drain();
  // The same round trip as kRoundTrip without its openURL entry.
  EXPECT_EQ(host.events, (std::vector<std::string>{"resignActive", "background", "foreground", "active"}));
  EXPECT_EQ(host.facade().executingOrderStr(), "");
  EXPECT_TRUE(host.facade().hasPendingCallback());
  EXPECT_TRUE(host.results.empty());

  platform::mainLoop().advance(platform::seconds(2));
  host.pay(kRoundTripOrder);
  host.drain();
  EXPECT_TRUE(host.results.empty()) << "the same order may be paid again";
  // The second launch shows that the identical order string was sent to the wallet again and not
  // dropped as a duplicate.
  EXPECT_EQ(wallet.launches().size(), 2u);

  // A return that comes without a standby callback reaches the pending one.
  WalletApp::Script paid;
  // The return is built by hand from a default script, whose outcome is a paid order, and passed
  // in directly instead of through the URL hook. With nullptr as the standby block, the result
  // goes to the callback payOrder left pending.
  host.facade().processOrderWithPaymentResult(
      std::string(orvtest::EntryTestHost::kScheme) + "://safepay/?" + WalletApp::returnQuery(paid, kRoundTripOrder),
      nullptr);
  ASSERT_EQ(host.results.size(), 1u);
  EXPECT_EQ(host.results[0]["resultStatus"], Value("9000"));
  // Two payments were started, but just the one that got a return counts as finished.
  EXPECT_EQ(finished, 1);
}

// An ignored return must have no effect at all: no callback runs, no finish is reported, and the
// pending callback stays for a return that does fit.
TEST_F(WalletRoundTripTest, ReturnsOfAnotherHostOrTransactionTypeAreIgnored) {
  wallet.setScript({.outcome = WalletApp::Outcome::NoReturn});
  host.pay(kRoundTripOrder);
  host.drain();
  const std::string query = WalletApp::returnQuery(WalletApp::Script{}, kRoundTripOrder);
  const std::string scheme = orvtest::EntryTestHost::kScheme;

  // Three returns that must be dropped: one with the host "pay" instead of "safepay", one whose
  // query cannot be read, and one that is well formed but arrives while the stored transaction
  // type is "auth".
  host.facade().processOrderWithPaymentResult(scheme + "://pay/?" + query, host.recorder(host.standbyResults));
  host.facade().processOrderWithPaymentResult(scheme + "://safepay/?{not a url}", host.recorder(host.standbyResults));
  defaults().setObject("auth", Keys::kType);
  host.facade().processOrderWithPaymentResult(scheme + "://safepay/?" + query, host.recorder(host.standbyResults));
  EXPECT_TRUE(host.standbyResults.empty());
  EXPECT_TRUE(host.results.empty());
  EXPECT_TRUE(host.facade().hasPendingCallback());
  EXPECT_EQ(finished, 0);

  // With nothing pending, a second copy of a return reaches only its standby callback.
  defaults().setObject("pay", Keys::kType);
  // The type is "pay" again, so the first copy ends the pending payment and the second finds
  // nothing pending. Both reach the standby block, giving two results, and payOrder's own callback
  // stays silent because a standby block was given.
  host.facade().processOrderWithPaymentResult(scheme + "://safepay/?" + query, host.recorder(host.standbyResults));
  host.facade().processOrderWithPaymentResult(scheme + "://safepay/?" + query, host.recorder(host.standbyResults));
  EXPECT_EQ(host.standbyResults.size(), 2u);
  EXPECT_TRUE(host.results.empty());
}

// The URL hook passes a standby block here too, yet a URL pay answers the callback given to
// payWithType. The result also has another shape: resultCode in place of resultStatus, plus the
// page to go to next.
TEST_F(WalletRoundTripTest, AUrlPayKeepsItsOwnCallbackAndGetsTheUrlPayForm) {
  // The address stored here is the returnUrl expected in the result below.
  defaults().setObject("https://s.example/ok", Keys::kSuccessReturnUrl);
  defaults().setObject("", Keys::kReturnUrl);
  host.facade().payWithType("urlpay", kRoundTripOrder, orvtest::EntryTestHost::kScheme, false,
                            host.recorder(host.results));
  host.drain();
  ASSERT_EQ(wallet.launches().size(), 1u);
  EXPECT_NE(wallet.launches()[0].dataString.find("h5tonative"), std::string::npos);
  EXPECT_TRUE(host.standbyResults.empty());
  ASSERT_EQ(host.results.size(), 1u);
  EXPECT_EQ(host.results[0], (Value{{"isProcessUrlPay", "1"}, {"returnUrl", "https://s.example/ok"}, {"resultCode", "9000"}}));
}

// Covers a payload the wallet cannot decode and a payload it decodes but has no way to answer. In
// both the host just goes to the background and comes back.
TEST_F(WalletRoundTripTest, TheWalletAnswersNothingToWhatItCannotReadOrReach) {
  // A payload that is not the wallet's JSON: the wallet comes up and goes away.
  platform::Application::sharedApplication().openURL("orvipayhk://orvipayclient/?notjson");
  host.drain();
  ASSERT_EQ(wallet.launches().size(), 1u);
  EXPECT_FALSE(wallet.launches()[0].decoded);
  EXPECT_EQ(host.events, (std::vector<std::string>{"resignActive", "background", "foreground", "active"}));

  // A return scheme the host does not handle: no result comes back.
  host.events.clear();
  host.facade().payOrder(kRoundTripOrder, "UnknownScheme1", host.recorder(host.results));
  host.drain();
  ASSERT_EQ(wallet.launches().size(), 2u);
  EXPECT_TRUE(wallet.launches()[1].decoded);
  // The order itself was read, but no return URL was opened because no app takes "UnknownScheme1".
  // The facade therefore still holds the callback.
  EXPECT_EQ(wallet.launches()[1].returnUrl, "");
  EXPECT_EQ(host.events, (std::vector<std::string>{"resignActive", "background", "foreground", "active"}));
  EXPECT_TRUE(host.results.empty());
  EXPECT_TRUE(host.facade().hasPendingCallback());
}

// Here the next payment starts from payOrder's own pending callback; the later test with the
// delayed wallet starts it from the standby callback.
TEST_F(WalletRoundTripTest, ACallbackMayStartTheNextPayment) {
  const std::string next = kRoundTripOrder + "&n=next";
  wallet.setScript({.outcome = WalletApp::Outcome::NoReturn});
  host.facade().payOrder(kRoundTripOrder, orvtest::EntryTestHost::kScheme, [&](const Value&) { host.pay(next); });
  host.drain();
  platform::mainLoop().advance(platform::seconds(2));

  // The callback runs inside this call, so by the time it returns the next payment has already
  // begun. That is why the order is checked right after it, before any drain().
  host.facade().processOrderWithPaymentResult(
      std::string(orvtest::EntryTestHost::kScheme) + "://safepay/?" + WalletApp::returnQuery({}, kRoundTripOrder),
      nullptr);
  EXPECT_EQ(host.facade().executingOrderStr(), next) << "the ending must not wipe the payment its callback started";
  EXPECT_TRUE(host.facade().hasPendingCallback());
  host.drain();
  EXPECT_EQ(wallet.launches().size(), 2u);
}

}  // namespace

// The host may pay the next order from the previous one's result callback, while the
// app is still coming back from the wallet: the ended payment's clean-up leaves the new
// one's order, scheme and return alone.
TEST_F(WalletRoundTripTest, APaymentStartedFromThePreviousResultKeepsItsOrderAndScheme) {
  const std::string next = kRoundTripOrder + "&n=next";
  // The delay keeps the second payment open after the first result, so its order and scheme can be
  // checked while it is under way. Both payments use this script.
  const WalletApp::Script later{.delay = platform::seconds(3)};
  wallet.setScript(later);
  host.afterStandbyResult = [&] {
    // Without the count check the second result would start a third payment, and the launch count
    // and final state would no longer hold.
    if (host.standbyResults.size() == 1) host.pay(next);
  };
  host.pay(kRoundTripOrder);
  // Three seconds bring the first return, whose callback starts the next payment. That one begins
  // its own three seconds only then, so one result is in and the second is still due.
  platform::mainLoop().advance(platform::seconds(3));
  host.drain();
  ASSERT_EQ(host.standbyResults.size(), 1u);
  EXPECT_EQ(wallet.launches().size(), 2u);
  EXPECT_EQ(host.facade().executingOrderStr(), next);
  EXPECT_EQ(host.facade().schemeStr(), orvtest::EntryTestHost::kScheme);

  platform::mainLoop().advance(platform::seconds(3));
  host.drain();
  ASSERT_EQ(host.standbyResults.size(), 2u);
  EXPECT_EQ(host.standbyResults[1]["resultStatus"], Value("9000"));
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(host.facade().executingOrderStr(), "");
}

// Auth is a transaction of its own kind: after a URL pay its result keeps its own
// shape instead of taking the URL-pay one.
TEST_F(WalletRoundTripTest, AuthAfterAUrlPayGetsItsOwnResultShape) {
  // Left over as if a URL pay had come before. The auth call has to replace it with "auth", or the
  // result would be shaped as a URL pay.
  defaults().setObject("urlpay", Keys::kType);
  // Gives the auth scheme an app that takes the URL and does nothing with it. The answer is then
  // fed in by hand through processAuthResult.
  platform::InstalledApps::current().install("orvipayauth", "com.orvipay.portal", [](const std::string&) {});
  std::vector<Value> results;
  host.facade().authWithInfo(APayAuthInfo("20210001", "P4410", "https://game.example/auth"), host.recorder(results));
  host.drain();
  host.facade().processAuthResult("orvipayauth://any/?auth_code=A2", nullptr);
  ASSERT_EQ(results.size(), 1u);
  // The whole dictionary is compared, so an added isProcessUrlPay, returnUrl or resultCode would
  // fail the test.
  EXPECT_EQ(results[0], (Value{{"auth_code", "A2"}}));
  EXPECT_EQ(defaults().stringForKey(Keys::kType), "auth");
}
