// The pay screen's routes that leave it, played against the simulated channel server
// and the simulated wallet app on the virtual clock: the Orvipay wallet's answers, the
// Wx page and its result poll (paid, timed out, and the panel closed while the poll
// still runs), the order the server settles without payment, a refused order, and a
// coupon picked in the chooser under the subsidy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel/core/ShareVale.h"
#include "channel/core/VorlixSDK.h"
#include "channel/core/net/WCApi.h"
#include "channel/pay/complete/WCPayNoticeView.h"
#include "channel/pay/screen/WCPayResultPoll.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "sim/wallet/WalletApp.h"
#include "tests/channel/core/GameURLDelegate.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"
#include "tests/channel/pay/screen/PayScreenFixture.h"
#include "tests/channel/core/WCTestBundle.h"

using channel::WCPayVC;
using payscreentest::failure;
using payscreentest::Fault;
using payscreentest::Heard;
using payscreentest::kFaults;
using payscreentest::success;
using platform::Value;
using sim::WalletApp;

namespace {

using wctest::kGameScheme;
constexpr const char* kPollPath = "Pay/getUserSuccess";
constexpr const char* kGameButton = "返回游戏";

// Each test plays a whole payment through the interface: the base fixture opens the screen,
// payWith picks a row and taps pay, and the checks then read what the server was sent, what the
// panel says and what the game's callbacks put in `heard`. Most cases loop within one test, so the
// server's state, the wallet's launches and the request log carry over from one round to the next
// unless a round clears them or counts from a starting value.
class PayCompletionTest : public payscreentest::PayScreenFixture {
 protected:
  // The base set-up has to come first, as the lines after it use the channel and screen helpers it
  // prepares. The four offered rows are two Orvipay and two Wx ways, and each goes to an order
  // endpoint of its own, so a test chooses its endpoint by the row text it taps.
  void SetUp() override {
    PayScreenFixture::SetUp();
    orvipay::VuvazuZOD::defaultService().setSeams({});
    auto& application = platform::Application::sharedApplication();
    application.registerURLScheme(kGameScheme);
    application.launch(std::make_shared<wctest::GameURLDelegate>());
    offer({{5, "Orvipay支付", 1, {}}, {31, "Orvipay支付2", 1, {}}, {6, "微信支付", 1, {}}, {32, "微信支付2", 1, {}}});
    settle();
  }

  // The pay screen with the row picked and the pay button tapped.
  std::shared_ptr<WCPayVC> payWith(const std::string& row, const std::string& amount = "6.00") {
    auto screen = open(amount);
    EXPECT_TRUE(screen);
    driver.tap(row);
    pass();
    tapPay();
    return screen;
  }

  // Reads the panel through screenPanel, so a test must store the screen there before asking. With
  // no screen held, or no notice view on it, the answer is an empty string, and a comparison with
  // the expected text fails instead of crashing.
  std::string panelText() const {
    auto panel = screenPanel ? screenPanel->noticeView() : nullptr;
    return panel ? panel->statusL()->text() : "";
  }
  // Looks for the button in the interface and not through screenPanel, so it still answers after a
  // test has let go of the screen.
  bool panelShown() const { return driver.exists(kGameButton); }
  // Counts from the last clearLog, not from the start of a round. A looping test either clears the
  // log or subtracts the count it took beforehand.
  std::size_t polls() const { return requests(kPollPath); }
  // The Wx order the screen placed.
  std::string weChatOrder() {
    // The newest order is the last in the list. An empty string means that none was placed.
    auto all = orders();
    return all.empty() ? "" : all.back().orderNumber;
  }
  // The player leaves the Wx page by its back item.
  void leavePayPage() {
    driver.tap("返回");
    pass();
  }
  // A Wx payment the page leaves unpaid, the player back from the page: its order.
  std::string leaveAWxPaymentUnpaid() {
    // The flag is set before the tap, so the page finds it when it opens, and it stays set for the
    // later rounds of the same test. The order number is returned so that a test can mark exactly
    // this order paid while the poll runs.
    channel->withState([](sim::ChannelState& s) { s.pay().leavePayPageUnpaid = true; });
    screenPanel = payWith("微信支付");
    std::string order = weChatOrder();
    leavePayPage();
    return order;
  }
  // Time passes on the poll's clock, one tick at a time.
  void ticks(int count) {
    // Two seconds is the poll's interval. Each tick is followed by a pass, so a request's answer
    // is handled before the next tick comes; one long advance would not give the answers their
    // turn in between.
    for (int i = 0; i < count; ++i) {
      advance(2);
      pass();
    }
  }

  // Built from the base fixture's `app`, which exists before the members of this class do. It is
  // declared ahead of screenPanel and so is destroyed after it.
  WalletApp wallet{app.process()};
  std::shared_ptr<WCPayVC> screenPanel;
};

TEST_F(PayCompletionTest, TheWalletsAnswerShowsOnThePanelAndItsTapGivesTheGameTheResult) {
  struct Case {
    const char* row;
    const char* path;
    WalletApp::Outcome outcome;
    const char* shown;
    Heard heard;
  } cases[] = {
      {"Orvipay支付", "OrvipayappBillion/apppay", WalletApp::Outcome::Paid, "充值成功", success("充值成功", "6.00")},
      {"Orvipay支付2", "OrvipayappotherBillion/apppay", WalletApp::Outcome::Cancelled, "取消充值",
       failure("取消充值", "1", "6.00")},
      {"Orvipay支付", "OrvipayappBillion/apppay", WalletApp::Outcome::Failed, "充值失败",
       failure("充值失败", "1", "6.00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    heard.clear();
    // The payment SDK refuses a second order within two seconds of the first.
    advance(3);
    // The script must be in place before the tap, because the wallet has already answered by the
    // time payWith returns.
    wallet.setScript(WalletApp::Script{.outcome = c.outcome});
    // The launch list keeps growing over the cases, so each round expects one more than it found.
    const std::size_t launches = wallet.launches().size();
    screenPanel = payWith(c.row);
    ASSERT_EQ(wallet.launches().size(), launches + 1);
    const Value order = sent(c.path);
    EXPECT_EQ(order["p"].stringValue(), "6.00");
    EXPECT_FALSE(order["x"].stringValue().empty()) << "an order number goes with the order";
    ASSERT_TRUE(panelShown()) << driver.describe();
    EXPECT_EQ(panelText(), c.shown);
    EXPECT_FALSE(button("payBtn")->isEnabled()) << "the paid order leaves nothing to pay again";
    EXPECT_TRUE(heard.empty()) << "the game hears the result when the player closes the panel";

    // This tap does two things the checks below rely on: it hands the stored result to the game
    // and closes the panel together with the screen.
    driver.tap(kGameButton);
    pass();
    EXPECT_EQ(heard, std::vector<Heard>{c.heard});
    EXPECT_FALSE(screenShown());
    EXPECT_FALSE(panelShown());
  }
}

// Here leavePayPageUnpaid is not set, so the simulated page pays the order. The first poll request
// therefore finds it paid, and the three further ticks, six seconds, must bring no second request.
TEST_F(PayCompletionTest, TheWxPagePaysAndThePollTurnsThePanelToSuccess) {
  screenPanel = payWith("微信支付");
  ASSERT_EQ(sent("Wxh5Billion/h5pay")["sb"].stringValue(), "0");
  const std::string order = weChatOrder();
  ASSERT_FALSE(order.empty());
  leavePayPage();
  EXPECT_TRUE(button("payBtn")->isEnabled());
  ASSERT_TRUE(panelShown());
  ASSERT_GE(polls(), 1u) << "the first poll goes out at once";
  EXPECT_EQ(sent(kPollPath)["x"].stringValue(), order) << "the poll asks about this order";
  EXPECT_EQ(sent(kPollPath)["z"].stringValue(), paytest::kPlayer);
  EXPECT_EQ(panelText(), "支付成功") << "the page paid the order";
  ticks(3);
  EXPECT_EQ(polls(), 1u) << "a success ends the poll";

  driver.tap(kGameButton);
  pass();
  EXPECT_EQ(heard, (std::vector<Heard>{success("支付成功", "6.00")}));
  EXPECT_FALSE(screenShown());
}

TEST_F(PayCompletionTest, AnUnconfirmedWxPaymentPollsThirtyOneTimesThenReportsFailure) {
  channel->withState([](sim::ChannelState& s) { s.pay().leavePayPageUnpaid = true; });
  screenPanel = payWith("微信支付2");
  ASSERT_EQ(channel->calls("Wxh5otherBillion/h5pay").size(), 1u);
  leavePayPage();
  EXPECT_EQ(panelText(), "支付中...");
  EXPECT_EQ(polls(), 1u);
  // One request went out on leaving the page and each of these 30 ticks sends another: 1 + 30 =
  // 31, the last at 30 x 2 = 60 seconds.
  ticks(30);
  EXPECT_EQ(polls(), 31u) << "the 31st request goes out 60 seconds after the first";
  // The first of these ticks ends the poll without a request; the others show that it stays ended.
  ticks(5);
  EXPECT_EQ(polls(), 31u);
  // Accepts either a timer that was dropped or one that is kept but stopped.
  EXPECT_FALSE(screenPanel->timer && screenPanel->timer->running());
  EXPECT_TRUE(heard.empty());

  driver.tap(kGameButton);
  pass();
  EXPECT_EQ(heard, (std::vector<Heard>{failure("支付失败", "1", "6.00")}));
}

// Closing the panel early must not settle the result. The screen goes at once, the poll lives on
// without it, and the game hears exactly one outcome when the poll ends.
TEST_F(PayCompletionTest, APanelClosedWhileThePollRunsGivesTheGameThePollsOutcome) {
  struct Case {
    const char* name;
    int paidAfterTicks;  // -1: never
    int ticksToEnd;
    Heard heard;
    std::size_t polls;
  } cases[] = {
      {"paid later", 4, 0, success("支付成功", "6.00"), 5},
      {"never paid", -1, 31, failure("支付失败", "1", "6.00"), 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    const std::size_t before = polls();
    const std::string order = leaveAWxPaymentUnpaid();
    driver.tap(kGameButton);
    pass();
    EXPECT_FALSE(screenShown()) << "the tap closes the panel and the screen";
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(heard.empty()) << "no failure is made up at the tap";

    screenPanel.reset();  // the screen is gone; the poll goes on by itself
    if (c.paidAfterTicks >= 0) {
      // Stops one tick short, so the order becomes paid between two requests and the next one is
      // the first that can see it.
      ticks(c.paidAfterTicks - 1);
      channel->withState([&](sim::ChannelState& s) { s.pay().markPaid(order); });
      ticks(1);
    } else {
      ticks(c.ticksToEnd);
    }
    EXPECT_EQ(heard, std::vector<Heard>{c.heard});
    EXPECT_EQ(polls() - before, c.polls);
    ticks(3);
    EXPECT_EQ(polls() - before, c.polls) << "the poll has ended";
    EXPECT_EQ(heard.size(), 1u);
  }
}

// The 31st request is answered only after the tick that ends the poll, and its answer
// says the order was paid: the poll asks nothing more, but that answer still counts,
// on the panel the player still sees or for the game call whose panel was closed.
TEST_F(PayCompletionTest, APollAnswerThatConfirmsThePaymentAfterTheLastTickStillCounts) {
  for (const bool panelClosed : {false, true}) {
    SCOPED_TRACE(panelClosed ? "panel closed while the poll ran" : "panel on screen");
    heard.clear();
    const std::size_t before = polls();
    const std::string order = leaveAWxPaymentUnpaid();
    if (panelClosed) {
      driver.tap(kGameButton);
      pass();
      screenPanel.reset();
    }
    // With the request sent on leaving the page, 29 ticks make 30. The next request is the last
    // one the poll sends, and the hold below must catch that one.
    ticks(29);
    ASSERT_EQ(polls() - before, 30u);
    sim::RouteFault held = sim::RouteFault::heldUntilReleased();
    // Holds a single request, so anything sent after it would be answered normally and show up in
    // the count.
    held.times = 1;
    channel->fault(kPollPath, held);
    advance(2);
    // Waits until the server really holds the request. Only then is the order marked paid, so the
    // payment is confirmed by the held answer and by no earlier one.
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
    channel->withState([&](sim::ChannelState& s) { s.pay().markPaid(order); });
    advance(2);  // the tick that ends the poll
    EXPECT_TRUE(heard.empty()) << "the answer still out may yet confirm the payment";

    ASSERT_EQ(channel->releaseHeld(), 1u);
    pass();
    EXPECT_EQ(polls() - before, 31u) << "nothing more is asked";
    if (!panelClosed) {
      EXPECT_EQ(panelText(), "支付成功");
      driver.tap(kGameButton);
      pass();
    }
    EXPECT_EQ(heard, (std::vector<Heard>{success("支付成功", "6.00")}));
    ticks(3);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(polls() - before, 31u);
  }
}

// A settled order skips the whole paying step on both kinds of row: no wallet is launched, no
// result is polled, and the panel comes up already showing success. The game still hears nothing
// until the panel's button is tapped.
TEST_F(PayCompletionTest, AnOrderTheServerSettlesWithoutPaymentShowsSuccessAtOnce) {
  channel->withState([](sim::ChannelState& s) { s.pay().freePayment = true; });
  for (const char* row : {"Orvipay支付", "微信支付"}) {
    SCOPED_TRACE(row);
    heard.clear();
    const std::size_t launches = wallet.launches().size();
    screenPanel = payWith(row);
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(panelText(), "支付成功");
    EXPECT_FALSE(driver.exists("11")) << "the free payment's status is no message for the player";
    EXPECT_EQ(wallet.launches().size(), launches);
    EXPECT_EQ(polls(), 0u);
    driver.tap(kGameButton);
    pass();
    EXPECT_EQ(heard, (std::vector<Heard>{success("支付成功", "6.00")}));
  }
}

// The two sides are told different things: the player sees the server's own refusal text, while
// the game gets a fixed text with code 3.
TEST_F(PayCompletionTest, ARefusedOrderIsToastedAndTheGameHearsThatTheServerCouldNotBeTold) {
  channel->withState([](sim::ChannelState& s) { s.pay().refusal = "支付通道维护中"; });
  for (const char* row : {"Orvipay支付2", "微信支付2"}) {
    SCOPED_TRACE(row);
    heard.clear();
    screenPanel = payWith(row);
    EXPECT_TRUE(driver.exists("支付通道维护中"));
    EXPECT_EQ(heard, (std::vector<Heard>{failure("无法通知服务器", "3", "6.00")}));
    EXPECT_TRUE(button("payBtn")->isEnabled());
    EXPECT_FALSE(panelShown());
    // A refusal leaves the screen open, so it is closed by hand before the next row opens its own.
    driver.tap(driver.find(platform::Query::text("返回")));
    pass();
  }
}

// Runs each of the four order endpoints against each fault. The `wallet` flag marks the rows that
// are paid in the wallet app; the others must first leave the Wx page, and their success text
// comes from the poll.
TEST_F(PayCompletionTest, AnOrderThatFailsInTransportIsReportedAndPlacedOnceWhenRetried) {
  struct Endpoint {
    const char* row;
    const char* path;
    bool wallet;
  } endpoints[] = {{"Orvipay支付", "OrvipayappBillion/apppay", true},
                   {"Orvipay支付2", "OrvipayappotherBillion/apppay", true},
                   {"微信支付", "Wxh5Billion/h5pay", false},
                   {"微信支付2", "Wxh5otherBillion/h5pay", false}};
  for (const Endpoint& e : endpoints) {
    for (const Fault& f : kFaults) {
      SCOPED_TRACE(std::string(e.path) + " / " + f.name);
      heard.clear();
      // Emptied each round so that the single order expected after the retry can only be this
      // round's.
      channel->withState([](sim::ChannelState& s) { s.pay().orders.clear(); });
      channel->clearLog();
      advance(3);  // past the payment SDK's guard against a repeated order
      screenPanel = open("6.00");
      driver.tap(e.row);
      pass();
      channel->fault(e.path, f.fault);
      // Tapped directly and followed by outwait, which sees the fault through to its end before
      // the toast is checked.
      driver.tap(button("payBtn"));
      outwait(f, e.path);
      EXPECT_TRUE(driver.exists(WCPayVC::kServerErrorMessage)) << driver.describe();
      EXPECT_EQ(heard, (std::vector<Heard>{failure("无法通知服务器", "3", "6.00")}));
      EXPECT_TRUE(button("payBtn")->isEnabled());
      EXPECT_EQ(requests(e.path), 1u) << "the SDK sends an order once";
      EXPECT_TRUE(orders().empty());
      EXPECT_FALSE(panelShown());

      channel->clearFault(e.path);
      tapPay();
      if (!e.wallet) leavePayPage();
      EXPECT_EQ(orders().size(), 1u);
      ASSERT_TRUE(panelShown());
      driver.tap(kGameButton);
      pass();
      // Only the last entry is compared, as `heard` still holds the failure of the first attempt.
      EXPECT_EQ(heard.back(), success(e.wallet ? "充值成功" : "支付成功", "6.00"));
      EXPECT_FALSE(screenShown());
    }
  }
}

TEST_F(PayCompletionTest, PollRequestsThatFailAreCountedAndALaterSuccessStillCounts) {
  for (const Fault& f : kFaults) {
    if (f.timesOut) continue;  // a held request outlasts the poll's two seconds by design
    SCOPED_TRACE(f.name);
    heard.clear();
    channel->clearLog();
    // Set before the order is placed, so even the request sent on leaving the page fails. That one
    // and two ticks make 3 failures, and the fourth request, after the fault is cleared, finds the
    // order paid.
    channel->fault(kPollPath, f.fault);
    screenPanel = payWith("微信支付");
    leavePayPage();
    ticks(2);
    EXPECT_EQ(polls(), 3u);
    EXPECT_EQ(panelText(), "支付中...");
    channel->clearFault(kPollPath);
    ticks(1);
    EXPECT_EQ(polls(), 4u);
    EXPECT_EQ(panelText(), "支付成功");
    driver.tap(kGameButton);
    pass();
    EXPECT_EQ(heard, (std::vector<Heard>{success("支付成功", "6.00")}));
  }
}

// The price is in platform coins, ten to one unit of the order amount, times the rate in force.
// With the subsidy on, 100 x 10 x 0.8 = 800. The coupon comes off the amount before the rate is
// applied.
TEST_F(PayCompletionTest, ACouponPickedInTheChooserLowersThePriceWithTheSubsidyOnAndOff) {
  offer({{1, "平台币", 1, {}}}, "0.9", true, "0.8", true);
  fund("1000", "0", "0");
  channel->withState(coupontest::offerCoupons);
  channel->withState([](sim::ChannelState& s) {
    s.data().accounts.push_back({.userName = paytest::kPlayer, .password = "secret01", .phone = "13800000001"});
    // The number 11 given here is what the order must carry as `cid` further down.
    s.coupons().held.push_back({paytest::kPlayer, "", 11, sim::ChannelCouponStatus::Usable});
  });
  auto screen = open("100");
  ASSERT_TRUE(screen);
  EXPECT_EQ(label("realMoneyL"), "800平台币");

  driver.tap(button("couponBtn"));
  pass();
  ASSERT_TRUE(driver.exists("新手券")) << driver.describe();
  EXPECT_EQ(sent(channel::WCApi::Path::kOrderCoupons)["mm"].stringValue(), "100") << "the order amount";
  driver.tap(driver.findById("WCCouponsCell.btn"));
  pass();
  EXPECT_EQ(button("couponBtn")->currentTitle(), "满10减3");
  EXPECT_EQ(label("realMoneyL"), "776平台币") << "(100 - 3) x 0.8";

  // Turns the subsidy off, which moves the rate from 0.8 to 0.9 and makes the order go out with
  // `sb` as 0.
  driver.tap(button("billionBtn"));
  pass();
  EXPECT_EQ(label("realMoneyL"), "873平台币") << "(100 - 3) x 0.9: the coupon stays";
  tapPay();
  const Value paid = sent("TtbpayBillion/ttbnew");
  EXPECT_EQ(paid["cid"].stringValue(), "11");
  EXPECT_EQ(paid["sb"].stringValue(), "0");
  EXPECT_EQ(paid["b"].stringValue(), "873");
  // The game hears the amount it asked for, not the reduced price.
  EXPECT_EQ(heard, (std::vector<Heard>{success("支付成功", "100")}));
}

// The Wx page itself fails to load: the order stands unpaid, the player leaves the page
// to the panel, the poll ends in failure, and the game hears it; paying again once the
// server is well pays a new order.
TEST_F(PayCompletionTest, AWxPageThatFailsToLoadEndsInTheReportedFailureAndThePlayerCanPayAgain) {
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.name);
    heard.clear();
    channel->withState([](sim::ChannelState& s) { s.pay().orders.clear(); });
    channel->clearLog();
    advance(3);  // past the payment SDK's guard against a repeated order
    channel->setFault("*", sim::ChannelPayState::kPayPagePath, f.fault);
    platform::LogCapture logs;
    screenPanel = open("6.00");
    driver.tap("微信支付");
    pass();
    driver.tap(button("payBtn"));
    // The page's request must have reached the server before the clock moves on, or the minute
    // would pass with no load under way.
    ASSERT_TRUE(
        platform::mainLoop().runUntil([&] { return !channel->requests(sim::ChannelPayState::kPayPagePath).empty(); }));
    if (f.timesOut) advance(61);  // the page has a minute to load
    pass();
    ASSERT_EQ(orders().size(), 1u);
    EXPECT_FALSE(orders()[0].paid) << "a page that never came paid nothing";
    // The log line is expected only when no response arrives. A fault that still sends a reply
    // counts as a loaded page here.
    EXPECT_EQ(logs.contains("加载失败"), f.timesOut || f.fault.dropConnection);

    leavePayPage();
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(panelText(), "支付中...");
    // 30 ticks bring the requests to 31 and one more ends the poll, so the tap below finds a
    // finished failure to report.
    ticks(31);
    EXPECT_EQ(polls(), 31u);
    EXPECT_TRUE(heard.empty()) << "the game hears when the player closes the panel";
    driver.tap(kGameButton);
    pass();
    EXPECT_EQ(heard, (std::vector<Heard>{failure("支付失败", "1", "6.00")}));

    channel->clearFault("*", sim::ChannelPayState::kPayPagePath);
    advance(3);
    screenPanel = payWith("微信支付");
    leavePayPage();
    EXPECT_EQ(panelText(), "支付成功");
    driver.tap(kGameButton);
    pass();
    EXPECT_EQ(heard.back(), success("支付成功", "6.00"));
    EXPECT_FALSE(screenShown());
  }
}

}  // namespace
