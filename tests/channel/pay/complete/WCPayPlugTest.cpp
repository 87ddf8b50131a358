// The Orvipay pay driver against the payment SDK and the simulated wallet app: a game
// whose delegate hands its opened URLs to the channel SDK, as a game does.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/core/ShareVale.h"
#include "channel/core/VorlixSDK.h"
#include "channel/pay/complete/WCPayPlug.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "sim/wallet/WalletApp.h"
#include "tests/channel/core/GameURLDelegate.h"
#include "tests/support/TestProcess.h"
#include "tests/channel/core/WCTestBundle.h"

using channel::VorlixSDK;
using channel::WCPayError;
using channel::WCPayPlug;
using platform::Value;
using sim::WalletApp;

namespace {

using wctest::kGameScheme;

// Holds the three arguments of one call of the doPay block. A payment started through pay() is
// reported with payWay 0, the first value in the expected reports.
struct PlugReport {
  unsigned payWay;
  std::string text;
  std::optional<WCPayError> error;
  bool operator==(const PlugReport&) const = default;
};

// Only the order number varies, and it decides how a second payment is treated: the same number
// again is a repeat of the payment under way, a new number is a different order.
std::string order(const std::string& number) {
  return "partner=\"P4410\"&out_trade_no=\"" + number + "\"&total_fee=\"6.00\"&payment_inst=\"ORVIPAYCN\"";
}

class WCPayPlugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Setting a handler returns the one it replaces. An empty one is set for the test and TearDown
    // puts the old one back, so the process-wide setting does not leak into other tests.
    previousHandler = VorlixSDK::setOrvipayResultHandler({});
    // The return scheme is derived from the game id, as 2002 gives VorlixOrviPayScheme2002 in a
    // test below. The id set here therefore has to go with the kGameScheme registered further
    // down, or no payment would reach the wallet.
    channel::ShareVale::sharedInstance().setGameID("2001");
    // The seams replace two ends of the payment SDK. A cashier request is not carried out but
    // keeps its result block, which a test then answers by hand, and each finished transaction is
    // counted.
    orvipay::VuvazuZOD::defaultService().setSeams(
        {.cashierRequest = [this](const std::string&, orvipay::VuvazuZOD::ResultBlock result) {
           cashierResult = std::move(result);
         },
         .transactionDidFinish = [this] { ++transactionsEnded; }});
    auto& application = platform::Application::sharedApplication();
    application.registerURLScheme(kGameScheme);
    application.launch(std::make_shared<wctest::GameURLDelegate>());
    settle();
  }
  void TearDown() override { VorlixSDK::setOrvipayResultHandler(std::move(previousHandler)); }

  static void settle() { platform::mainLoop().drain(); }

  // Starts an Orvipay payment of `signStr` whose reports land in `into`.
  static void pay(const std::string& signStr, std::vector<PlugReport>& into) {
    // The plug is shared, so the order and the pay way must be set before doPay reads them. The
    // block keeps a reference to `into`, so that vector has to live until the payment has
    // reported.
    WCPayPlug& plug = WCPayPlug::sharedInstance();
    plug.orvipayInfo.signStr = signStr;
    plug.payWay = WCPayPlug::kPayWayOrvipay;
    plug.doPay([&into](unsigned way, const std::string& text, const std::optional<WCPayError>& error) {
      into.push_back({way, text, error});
    });
  }

  corvtest::TestProcess app;
  VorlixSDK::OrvipayResultHandler previousHandler;
  orvipay::VuvazuZOD::ResultBlock cashierResult;
  int transactionsEnded = 0;
};

TEST(WCPayPlugOutcome, TheWalletsStatusGivesTheTextAndTheError) {
  struct Case {
    Value result;
    WCPayPlug::Outcome expected;
  };
  // 9000 gives success without an error, whether it comes as text or as a number. 6001 has its own
  // text and error domain, and other codes share the general failure with their code and memo
  // kept. With no status at all the code is 0 and there is no memo.
  const Case cases[] = {
      {Value{{"resultStatus", "9000"}, {"memo", ""}, {"result", "x"}}, {"充值成功", std::nullopt}},
      {Value{{"resultStatus", "6001"}, {"memo", "用户中途取消"}},
       {"取消充值", WCPayError{"支付失败,用户取消支付", 6001, "用户中途取消"}}},
      {Value{{"resultStatus", "6002"}, {"memo", "网络连接出错"}}, {"充值失败", WCPayError{"支付失败", 6002, "网络连接出错"}}},
      {Value{{"resultStatus", "4000"}, {"memo", "订单缺失"}, {"result", ""}},
       {"充值失败", WCPayError{"支付失败", 4000, "订单缺失"}}},
      {Value{{"resultStatus", 9000}}, {"充值成功", std::nullopt}},
      // A return the payment SDK could not read carries no status at all.
      {Value::dictionary(), {"充值失败", WCPayError{"支付失败", 0, std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result.description());
    EXPECT_EQ(WCPayPlug::outcomeOf(c.result), c.expected);
  }
}

TEST_F(WCPayPlugTest, TheWalletsPaidAndCancelledReturnsReachThePayment) {
  WalletApp wallet(app.process());
  struct Case {
    WalletApp::Outcome outcome;
    WalletApp::ResultForm form;
    PlugReport expected;
  };
  const Case cases[] = {
      {WalletApp::Outcome::Paid, WalletApp::ResultForm::Json, {0, "充值成功", std::nullopt}},
      {WalletApp::Outcome::Cancelled, WalletApp::ResultForm::Text,
       {0, "取消充值", WCPayError{"支付失败,用户取消支付", 6001, "用户中途取消"}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(WalletApp::resultStatus(c.outcome));
    wallet.setScript({.outcome = c.outcome, .form = c.form});
    std::vector<PlugReport> reports;
    // The counter serves twice. The first round sends N0 and leaves n at 1, which is also the
    // number of wallet launches expected by then, and the second sends N1 and expects 2.
    const std::string signStr = order("N" + std::to_string(n++));
    pay(signStr, reports);
    EXPECT_TRUE(reports.empty()) << "the wallet answers later, by the return URL";
    settle();
    ASSERT_EQ(wallet.launches().size(), static_cast<std::size_t>(n));
    EXPECT_EQ(wallet.launches().back().fromAppUrlScheme, kGameScheme);
    // The order is looked for inside the data string, not compared with the whole, because the
    // launch may carry more than the order.
    EXPECT_NE(wallet.launches().back().dataString.find(signStr), std::string::npos);
    EXPECT_EQ(reports, std::vector<PlugReport>{c.expected});
    EXPECT_EQ(WCPayPlug::sharedInstance().orvipayResultDic()["resultStatus"],
              Value(WalletApp::resultStatus(c.outcome)));
    // A different order within two seconds of the last one is refused with 重复请求(2S). Moving the
    // clock on lets the next case start a payment of its own.
    platform::mainLoop().advance(platform::seconds(2));
  }
}

// A game id missing from WC.plist, or a return scheme the app does not declare, leaves
// the wallet no way back: it is not started, and the game hears that its payment failed.
TEST_F(WCPayPlugTest, WithoutAWayBackThePaymentFailsAtOnceInsteadOfNeverReturning) {
  // The wallet is there in both cases, so the absence of a launch comes from the missing way back
  // and not from a missing app.
  WalletApp wallet(app.process());
  // Each case pairs the text expected in the log with the game id that causes it. With no id there
  // is no scheme to build, and with 2002 there is one that SetUp did not register.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"no game id in WC.plist", std::nullopt},
      {"declares no URL scheme VorlixOrviPayScheme2002", "2002"},
  };
  int n = 0;
  for (const auto& [said, gameId] : cases) {
    SCOPED_TRACE(said);
    channel::ShareVale::sharedInstance().setGameID(gameId);
    platform::LogCapture log;
    std::vector<PlugReport> reports;
    // The clock is not moved between these attempts and the N9 payment, which still goes out. A
    // payment stopped for want of a way back must not start the two-second limit on repeats.
    pay(order("N" + std::to_string(n++)), reports);
    settle();
    EXPECT_TRUE(wallet.launches().empty());
    EXPECT_EQ(reports,
              (std::vector<PlugReport>{{0, "充值失败", WCPayError{"支付失败", 4000, WCPayPlug::kNoReturnMemo}}}));
    EXPECT_TRUE(log.contains(said));
  }

  // With the way back there, the next payment goes out and returns.
  channel::ShareVale::sharedInstance().setGameID("2001");
  std::vector<PlugReport> reports;
  pay(order("N9"), reports);
  settle();
  EXPECT_EQ(wallet.launches().size(), 1u);
  EXPECT_EQ(reports, (std::vector<PlugReport>{{0, "充值成功", std::nullopt}}));
}

TEST_F(WCPayPlugTest, AReplayedReturnStillReachesThePaymentSdkButNotTheGameAgain) {
  WalletApp wallet(app.process());
  std::vector<PlugReport> reports;
  pay(order("N1"), reports);
  settle();
  ASSERT_EQ(reports.size(), 1u);
  // The first payment's own return may already have been counted, so the replays are measured from
  // here: two calls must add exactly two.
  const int ended = transactionsEnded;

  auto& application = platform::Application::sharedApplication();
  const std::string replay = wallet.launches().back().returnUrl;
  ASSERT_FALSE(replay.empty());
  // The same return URL is passed in through both entry points. Each has to hand it on to the
  // payment SDK, while the payment's block, already used once, must not run again.
  VorlixSDK::application_openURL_options(application, replay, {});
  VorlixSDK::application_handleOpenURL(application, replay);
  EXPECT_EQ(reports.size(), 1u) << "one result per payment";
  EXPECT_EQ(transactionsEnded, ended + 2) << "the payment SDK still takes each return URL";
}

TEST_F(WCPayPlugTest, ResultsOnlyThePaymentSdksOwnCallbackSeesFinishThePayment) {
  // No wallet on the device: the order goes to the cashier, whose H5 page answers.
  std::vector<PlugReport> cashier;
  pay(order("N1"), cashier);
  // The seam stores the block while pay() is still running, so no settling is needed first. The
  // assertion stops the test before the call below if nothing was stored.
  ASSERT_TRUE(cashierResult);
  EXPECT_TRUE(cashier.empty());
  // The answer comes through the SDK's result block, with no return URL involved. It still has to
  // pass through the same mapping, so 6001 becomes 取消充值 and the memo is kept as given.
  cashierResult(Value{{"resultStatus", "6001"}, {"memo", "用户取消"}, {"result", ""}});
  EXPECT_EQ(cashier, (std::vector<PlugReport>{{0, "取消充值", WCPayError{"支付失败,用户取消支付", 6001, "用户取消"}}}));

  // Past the two-second limit, the next failure cannot be 重复请求(2S) and must come from the order
  // itself.
  platform::mainLoop().advance(platform::seconds(2));
  std::vector<PlugReport> empty;
  pay("", empty);
  EXPECT_EQ(empty, (std::vector<PlugReport>{{0, "充值失败", WCPayError{"支付失败", 4000, "订单缺失"}}}));
}

TEST_F(WCPayPlugTest, ARefusedRepeatLeavesThePaymentUnderWayToFinishForItsOwnCaller) {
  WalletApp wallet(app.process());
  // The 30-second delay keeps the first payment open while the other two arrive, and the clock
  // stands still between the three calls.
  wallet.setScript({.outcome = WalletApp::Outcome::Paid, .delay = platform::seconds(30)});
  std::vector<PlugReport> first, repeat, tooSoon;
  pay(order("N1"), first);
  // A repeat of the order under way is dropped silently. Its block is neither called nor put in
  // place of the first caller's, which would otherwise lose its result.
  pay(order("N1"), repeat);
  EXPECT_TRUE(repeat.empty()) << "the repeat is turned away without ending anything";
  // A different order this soon is also refused, but its caller is told at once, with code 4000.
  // The first payment has to survive this as well.
  pay(order("N2"), tooSoon);
  EXPECT_EQ(tooSoon, (std::vector<PlugReport>{{0, "充值失败", WCPayError{"支付失败", 4000, "重复请求(2S)"}}}));

  // The wallet's answer is now due. It must reach `first`, although two later calls brought their
  // own blocks.
  platform::mainLoop().advance(platform::seconds(30));
  settle();
  EXPECT_EQ(first, (std::vector<PlugReport>{{0, "充值成功", std::nullopt}}));
  EXPECT_TRUE(repeat.empty());
  EXPECT_EQ(tooSoon.size(), 1u);
}

TEST_F(WCPayPlugTest, WithoutABlockOrAnotherPayWayNothingIsCalled) {
  WCPayPlug& plug = WCPayPlug::sharedInstance();
  // No payment has been started in this test, so there is no block to run. The dictionary is
  // stored all the same.
  plug.setOrvipayResultDic(Value{{"resultStatus", "9000"}});
  EXPECT_EQ(plug.orvipayResultDic()["resultStatus"], Value("9000"));

  WalletApp wallet(app.process());
  std::vector<PlugReport> reports;
  // With pay way 1, doPay starts no wallet but keeps the block. The result dictionary set further
  // down then completes it, and the report carries way 1 in place of 0.
  plug.payWay = 1;
  plug.orvipayInfo.signStr = order("N1");
  plug.doPay([&](unsigned way, const std::string& text, const std::optional<WCPayError>& error) {
    reports.push_back({way, text, error});
  });
  settle();
  EXPECT_TRUE(wallet.launches().empty());
  plug.setOrvipayResultDic(Value{{"resultStatus", "9000"}});
  EXPECT_EQ(reports, (std::vector<PlugReport>{{1, "充值成功", std::nullopt}}));
}

}  // namespace
