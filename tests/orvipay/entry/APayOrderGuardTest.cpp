/*
 * Sends scripted sequences of orders through the pay entry of a test host and checks which start a
 * transaction and which come back with a fixed refusal. CashierHold takes the cashier's place: it
 * stores each accepted order and the callback that would answer it, so an order stays under way
 * until a test calls that callback. On this bench one test walks a table of pay, wait and finish
 * steps, and another checks that a refusal leaves the running order and stored type alone. The
 * last test needs no host and covers how the sign is cut out of an order.
 */
#include "orvipay/entry/APayOrderGuard.h"

#include <gtest/gtest.h>

#include "orvipay/entry/APayOrderString.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/orvipay/entry/EntryTestHost.h"

using namespace orvipay;

namespace {

using platform::Value;

// The refusals in the form of the pay entry. kMissing and kTooQuick share status 4000, so only the
// memo tells them apart; 5000 marks a repeated order.
const Value kMissing{{"memo", "订单缺失"}, {"result", ""}, {"resultStatus", "4000"}};
const Value kRepeated{{"memo", "订单重复"}, {"result", ""}, {"resultStatus", "5000"}};
const Value kTooQuick{{"memo", "重复请求(2S)"}, {"result", ""}, {"resultStatus", "4000"}};

// No wallet is installed, so accepted orders go to the cashier, which keeps them
// under way until the test answers.
struct CashierHold {
  CashierHold() {
    // Both lambdas capture this, so a CashierHold has to stay where it was built: the seams of a
    // copied or moved one would still write to the old object.
    host.facade().setSeams({.cashierRequest =
                                [this](const std::string& order, VuvazuZOD::ResultBlock result) {
                                  sent.push_back(order);
                                  pending = std::move(result);
                                },
                            .transactionWillStart = [this](const std::string&) { ++started; }});
  }

  orvtest::EntryTestHost host;
  std::vector<std::string> sent;
  // Holds the callback of the latest accepted order only; the next accepted order overwrites it.
  VuvazuZOD::ResultBlock pending;
  int started = 0;
};

TEST(OrderGuardTest, RefusesMissingRunningAndTooQuickOrders) {
  const std::string A = "partner=\"P4410\"&out_trade_no=\"A\"";
  const std::string B = "partner=\"P4410\"&out_trade_no=\"B\"";
  // Within each pair only the sign value differs, so the second order counts as a repeat only if
  // the sign is left out of the comparison. The two pairs place the sign before another field and
  // at the very end, which are cut differently.
  const std::string signedMid = "a=1&orvipay_exterface_invoke_assign_sign=S1&b=2";
  const std::string signedMid2 = "a=1&orvipay_exterface_invoke_assign_sign=S2&b=2";
  const std::string signedEnd = "a=1&orvipay_exterface_invoke_assign_sign=S1";
  const std::string signedEnd2 = "a=1&orvipay_exterface_invoke_assign_sign=S2";

  enum Kind { Pay, Wait, Finish };
  struct Step {
    Kind kind;
    std::string order;              // Pay
    std::optional<Value> refusal;   // Pay: none when accepted
    // Two seconds is just enough to leave the window; one second is still inside it.
    int seconds = 2;                // Wait
  };
  auto pay = [](std::string order, std::optional<Value> refusal = {}) { return Step{Pay, std::move(order), refusal}; };
  auto wait = [](int seconds = 2) { return Step{Wait, "", {}, seconds}; };
  const Step finish{Finish, "", {}};
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // A repeat inside the window gets kRepeated, not kTooQuick, so the comparison with the running
  // order takes precedence over the clock. In the window case A starts at 0 s, B is refused at 1 s
  // and accepted at 2 s; had the refusal restarted the window, B would be only one second into it
  // and refused again. B is accepted while A is still under way, so a running order blocks its own
  // repeat and not other orders.
  const Case cases[] = {
      {"missing order", {pay("", kMissing)}},
      {"same order under way", {pay(A), wait(), pay(A, kRepeated)}},
      {"same order within two seconds", {pay(A), pay(A, kRepeated)}},
      {"only the sign differs", {pay(signedMid), wait(), pay(signedMid2, kRepeated)}},
      {"only the trailing sign differs", {pay(signedEnd), wait(), pay(signedEnd2, kRepeated)}},
      {"another order within two seconds", {pay(A), pay(B, kTooQuick), wait(), pay(B)}},
      {"a refusal does not extend the window", {pay(A), wait(1), pay(B, kTooQuick), wait(1), pay(B)}},
      {"same order after the transaction ended", {pay(A), finish, wait(), pay(A)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bench for each case, so no running order is carried over from the case before.
    CashierHold bench;
    for (const Step& step : c.steps) {
      if (step.kind == Wait) {
        platform::mainLoop().advance(platform::seconds(step.seconds));
        continue;
      }
      if (step.kind == Finish) {
        // Stops here rather than calling an empty callback when no order has reached the cashier.
        ASSERT_TRUE(bench.pending);
        bench.pending(Value{{"resultStatus", "9000"}});
        // Drops the answer to the finished order, so the next pay step sees only its own result.
        bench.host.results.clear();
        continue;
      }
      // The list grows over the whole case, so acceptance is read from its growth by one and not
      // from its size.
      std::size_t sentBefore = bench.sent.size();
      bench.host.pay(step.order);
      if (step.refusal) {
        ASSERT_EQ(bench.host.results.size(), 1u) << step.order;
        EXPECT_EQ(bench.host.results[0], *step.refusal);
        EXPECT_EQ(bench.sent.size(), sentBefore) << "a refused order starts nothing";
      } else {
        EXPECT_TRUE(bench.host.results.empty()) << step.order;
        EXPECT_EQ(bench.sent.size(), sentBefore + 1);
      }
      bench.host.results.clear();
    }
  }
}

TEST(OrderGuardTest, ARefusalChangesNothingAndTakesTheTypeOfItsEntryPoint) {
  CashierHold bench;
  auto& host = bench.host;
  const std::string A = "out_trade_no=A";
  host.pay(A);
  ASSERT_EQ(bench.started, 1);
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  // Planted after A was accepted, since an accepted pay order stores its own type. If the refusal
  // below wrote the type as well, "auth" would be gone.
  defaults.setObject("auth", APayDefaultsKeys::kType);  // as left by a transaction of another kind

  host.pay(A);
  ASSERT_EQ(host.results.size(), 1u);
  EXPECT_EQ(host.results[0], kRepeated) << "the pay entry answers in the pay form";
  EXPECT_EQ(bench.started, 1);
  EXPECT_EQ(host.facade().executingOrderStr(), A);
  EXPECT_EQ(defaults.stringForKey(APayDefaultsKeys::kType), "auth");

  struct Case {
    std::string type;
    Value refusal;
  };
  const Case cases[] = {
      {"urlpay", Value{{"memo", "订单重复"}, {"isProcessUrlPay", "1"}, {"returnUrl", ""}, {"resultCode", "5000"}}},
      {"auth", Value{{"memo", "订单重复"}}},
  };
  // A is still running, so each call is refused as a repeat and only the shape varies with the
  // type: urlpay puts 5000 under resultCode, auth gives the memo alone. The answer has to arrive
  // during the call, because nothing runs the loop before it is checked.
  for (const Case& c : cases) {
    std::vector<Value> got;
    EXPECT_FALSE(host.facade().checkValidityWithOrderStr(A, host.recorder(got), c.type));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.refusal) << c.type;
  }
  EXPECT_FALSE(host.facade().checkValidityWithOrderStr("", nullptr)) << "no callback: a silent refusal";
}

TEST(APayOrderStringTest, CutsTheSignOutOfAnOrder) {
  struct Case {
    std::string order, expected;
  };
  // In the middle of an order the cut takes the "&" after the value; at the end the "&" before the
  // name stays, giving "a=1&". With an empty value in front of "&b=2&c=3", the "&" itself becomes
  // the first character of the value, which then runs to the next "&", so b=2 is lost and "c=3"
  // remains.
  const Case cases[] = {
      {"a=1&orvipay_exterface_invoke_assign_sign=S&b=2", "a=1&b=2"},
      {"a=1&orvipay_exterface_invoke_assign_sign=S", "a=1&"},
      {"orvipay_exterface_invoke_assign_sign=&b=2&c=3", "c=3"},  // a value is at least one character
      {"a=1&orvipay_exterface_invoke_assign_sign=", "a=1&orvipay_exterface_invoke_assign_sign="},
      {"a=1&b=2", "a=1&b=2"},
      // A value stays on its line, whichever line end closes it.
      {"a=1&orvipay_exterface_invoke_assign_sign=S\u2028T&b=2", "a=1&orvipay_exterface_invoke_assign_sign=S\u2028T&b=2"},
      {"a=1&orvipay_exterface_invoke_assign_sign=S\vT", "a=1&\vT"},
  };
  for (const Case& c : cases) EXPECT_EQ(APayOrderString::withoutSign(c.order), c.expected) << c.order;
}

}  // namespace
