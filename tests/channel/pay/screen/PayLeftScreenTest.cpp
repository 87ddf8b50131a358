// A payment that was sent ends in exactly one result to the game that asked for it,
// whatever became of its pay screen: the player left it by 返回 while the reply was
// out, or the game opened a second pay screen over i Replies come late through the
// simulated server's delay; the wallet answers late on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "channel/pay/coupons/WCCouponsVC.h"
#include "channel/pay/screen/WCPayPending.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "sim/wallet/WalletApp.h"
#include "tests/channel/core/GameURLDelegate.h"
#include "tests/channel/core/WCTestBundle.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"
#include "tests/channel/pay/screen/PayScreenFixture.h"

using channel::WCPayVC;
using payscreentest::failure;
using payscreentest::Heard;
using payscreentest::success;
using sim::WalletApp;

namespace {

constexpr const char* kLeftGameButton = "返回游戏";

class PayLeftScreenTest : public payscreentest::PayScreenFixture {
 protected:
  void SetUp() override {
    PayScreenFixture::SetUp();
    orvipay::VuvazuZOD::defaultService().setSeams({});
    auto& application = platform::Application::sharedApplication();
    application.registerURLScheme(wctest::kGameScheme);
    application.launch(std::make_shared<wctest::GameURLDelegate>());
    offer({{1, "平台币", 1, {}},
           {4, "代金券", 1, {}},
           {10, "星币", 1, {}},
           {5, "Orvipay支付", 1, {}},
           {6, "微信支付", 1, {}}});
    fund("100", "10", "10");
    settle();
  }

  // A pay call of its own: what the game heard for it goes to `into`.
  std::shared_ptr<WCPayVC> callInto(std::vector<Heard>& into, const std::string& amount) {
    return WCPayVC::loadToPayVCWithroleid(
        payscreentest::kRole, payscreentest::kServer, amount, payscreentest::kExtra, payscreentest::kProduct,
        payscreentest::kProductDesc,
        [&into](const std::string& text, const std::string& money) { into.push_back(success(text, money)); },
        [&into](const std::string& text, const std::string& code, const std::string& money) {
          into.push_back(failure(text, code, money));
        });
  }
  // The call, its screen on screen and its pay ways listed. The test keeps no hold on
  // the screen: once closed it is gone, as on the phone.
  bool openInto(std::vector<Heard>& into, const std::string& amount) {
    if (!callInto(into, amount)) return false;
    pass();
    return screenShown();
  }

  // Taps pay with the server holding the reply a moment, and lets the request reach i
  void tapPayAnsweredLate(const std::string& path) {
    sim::RouteFault late = sim::RouteFault::delayed(std::chrono::milliseconds(300));
    late.times = 1;
    channel->fault(path, late);
    const std::size_t before = requests(path);
    driver.tap(button("payBtn"));
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requests(path) > before; }));
  }
  void tapBack() {
    driver.tap(driver.find(platform::Query::text("返回")));
    pass();
  }
  // Time passes on the poll's clock, one tick at a time.
  void pollTicks(int count) {
    for (int i = 0; i < count; ++i) {
      advance(2);
      pass();
    }
  }
  std::size_t payButtons() const { return driver.findAll(platform::Query::identifier("payBtn")).size(); }

  WalletApp wallet{app.process()};
};

TEST_F(PayLeftScreenTest, AWalletPaymentAnsweredAfterThePlayerLeftStillReachesTheGameOnce) {
  struct Case {
    const char* row;
    const char* path;
    const char* funds;  // platform coins, as fund() takes them
    const char* balancesAfter;
    Heard heard;
  } cases[] = {
      {"平台币", "TtbpayBillion/ttbnew", "100", "40/10/10", success("支付成功", "6.00")},
      {"代金券", "TtbpayBillion/djqpay", "100", "100/4/10", success("支付成功", "6.00")},
      {"星币", "TtbpayBillion/starcoinpay", "100", "100/10/4", success("支付成功", "6.00")},
      {"平台币", "TtbpayBillion/ttbnew", "10", "10/10/10", failure("平台币余额不足", "0", "6.00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " with " + c.funds);
    heard.clear();
    channel->clearLog();
    fund(c.funds, "10", "10");
    ASSERT_TRUE(openInto(heard, "6.00"));
    driver.tap(c.row);
    pass();
    tapPayAnsweredLate(c.path);
    tapBack();
    EXPECT_FALSE(screenShown());
    EXPECT_EQ(balances(), c.balancesAfter);
    EXPECT_EQ(heard, std::vector<Heard>{c.heard});
    advance(3);
    EXPECT_EQ(heard.size(), 1u);
  }
}

TEST_F(PayLeftScreenTest, AnOrderAnsweredAfterThePlayerLeftEndsInOneResultAndOpensNothing) {
  struct Case {
    const char* name;
    const char* row;
    const char* path;
    std::function<void(sim::ChannelState&)> server;
    Heard heard;
  } cases[] = {
      {"Orvipay refused", "Orvipay支付", "OrvipayappBillion/apppay",
       [](sim::ChannelState& s) { s.pay().refusal = "支付通道维护中"; }, failure("无法通知服务器", "3", "6.00")},
      {"Wx refused", "微信支付", "Wxh5Billion/h5pay", [](sim::ChannelState& s) { s.pay().refusal = "支付通道维护中"; },
       failure("无法通知服务器", "3", "6.00")},
      {"Orvipay free", "Orvipay支付", "OrvipayappBillion/apppay",
       [](sim::ChannelState& s) { s.pay().freePayment = true; }, success("支付成功", "6.00")},
      {"Orvipay placed", "Orvipay支付", "OrvipayappBillion/apppay", [](sim::ChannelState&) {},
       failure("取消充值", "1", "6.00")},
      {"Wx placed", "微信支付", "Wxh5Billion/h5pay", [](sim::ChannelState&) {}, failure("取消充值", "1", "6.00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    channel->withState([&](sim::ChannelState& s) {
      s.pay().refusal.reset();
      s.pay().freePayment = false;
      c.server(s);
    });
    advance(3);  // past the payment SDK's guard against a repeated order
    const std::size_t launches = wallet.launches().size();
    ASSERT_TRUE(openInto(heard, "6.00"));
    driver.tap(c.row);
    pass();
    tapPayAnsweredLate(c.path);
    tapBack();
    EXPECT_EQ(heard, std::vector<Heard>{c.heard});
    EXPECT_EQ(wallet.launches().size(), launches) << "no wallet opens over what the player does now";
    EXPECT_FALSE(screenShown());
    EXPECT_FALSE(driver.exists(kLeftGameButton));
    EXPECT_FALSE(driver.exists("微信支付")) << "no pay page either";
  }
}

// A pay screen is closed only when its going really begins. 返回 tapped while it slides
// in reaches nothing, and the screen stays whole, with its back button; a payment
// answered while the coupon chooser stands over it closes both, and one answered while
// the chooser still slides in or out closes the screen as soon as the slide ends.
// Either way the next order opens and pays.
TEST_F(PayLeftScreenTest, AScreenThatCannotGoYetStaysWholeAndTheNextOrderOpens) {
  struct Case {
    const char* name;
    // Plays the first order up to where the screen is asked to go; `first` hears it.
    std::function<void(std::vector<Heard>& first)> play;
    std::vector<Heard> firstHeard;
    bool firstStays;
  } cases[] = {
      {"返回 tapped while it slides in",
       [this](std::vector<Heard>& first) {
         ASSERT_TRUE(callInto(first, "6.00"));
         driver.tap(driver.find(platform::Query::text("返回")));
       },
       {},
       true},
      {"paid while the coupon chooser stands over it",
       [this](std::vector<Heard>& first) {
         ASSERT_TRUE(openInto(first, "6.00"));
         tapPayAnsweredLate("TtbpayBillion/ttbnew");
         driver.tap(button("couponBtn"));
         driver.settle();
         ASSERT_TRUE(platform::mainLoop().runUntil([&] { return !first.empty(); }));
       },
       {success("支付成功", "6.00")},
       false},
      {"paid while the coupon chooser slides in over it",
       [this](std::vector<Heard>& first) {
         ASSERT_TRUE(openInto(first, "6.00"));
         tapPayAnsweredLate("TtbpayBillion/ttbnew");
         driver.tap(button("couponBtn"));
         ASSERT_TRUE(platform::mainLoop().runUntil([&] { return !first.empty(); }));
       },
       {success("支付成功", "6.00")},
       false},
      {"paid while the coupon chooser slides out",
       [this](std::vector<Heard>& first) {
         ASSERT_TRUE(openInto(first, "6.00"));
         tapPayAnsweredLate("TtbpayBillion/ttbnew");
         driver.tap(button("couponBtn"));
         driver.settle();
         driver.tap(channel::WCCouponsVC::kCancelTitle);
         ASSERT_TRUE(platform::mainLoop().runUntil([&] { return !first.empty(); }));
       },
       {success("支付成功", "6.00")},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fund("100", "10", "10");
    std::vector<Heard> first, second;
    c.play(first);
    pass();
    EXPECT_EQ(first, c.firstHeard);
    if (c.firstStays) {
      if (driver.exists(channel::WCCouponsVC::kCancelTitle)) {
        driver.tap(channel::WCCouponsVC::kCancelTitle);
        pass();
      }
      EXPECT_EQ(payButtons(), 1u) << driver.describe();
      EXPECT_TRUE(driver.exists("返回")) << "the screen keeps its way out";
      if (driver.exists("返回")) tapBack();
    }
    EXPECT_EQ(payButtons(), 0u) << driver.describe();
    EXPECT_FALSE(driver.exists(platform::Query::identifier("WCCouponsVC.couponsView"))) << "nothing of the first screen stays";

    ASSERT_TRUE(openInto(second, "3.00")) << "the next order opens";
    tapPay();
    EXPECT_EQ(second, (std::vector<Heard>{success("支付成功", "3.00")}));
    EXPECT_EQ(first, c.firstHeard);
  }
}

TEST_F(PayLeftScreenTest, ASecondEntryClosesTheFirstScreenAndPaysItsOwnPriceWithoutTheOldCoupon) {
  fund("1000", "0", "0");
  channel->withState(coupontest::offerCoupons);
  channel->withState([](sim::ChannelState& s) {
    s.data().accounts.push_back({.userName = paytest::kPlayer, .password = "secret01", .phone = "13800000001"});
    s.coupons().held.push_back({paytest::kPlayer, "", 11, sim::ChannelCouponStatus::Usable});
  });
  std::vector<Heard> first, second;
  ASSERT_TRUE(openInto(first, "100"));
  driver.tap(button("couponBtn"));
  pass();
  driver.tap(driver.findById("WCCouponsCell.btn"));
  pass();
  ASSERT_EQ(label("realMoneyL"), "970平台币");

  ASSERT_TRUE(callInto(second, "30")) << "the second screen is presented";
  pass();
  EXPECT_EQ(payButtons(), 1u) << "the first screen is gone: " << driver.describe();
  EXPECT_EQ(label("realMoneyL"), "300平台币");
  EXPECT_EQ(button("couponBtn")->currentTitle(), WCPayVC::kChooseCouponTitle);
  EXPECT_FALSE(channel::WCPayPending::shared().cid) << "the coupon was picked for the first order";
  tapPay();
  const platform::Value paid = sent("TtbpayBillion/ttbnew");
  EXPECT_EQ(paid["b"].stringValue(), "300");
  EXPECT_FALSE(paid.contains("cid"));
  EXPECT_EQ(balances(), "700/0/0");
  EXPECT_TRUE(first.empty()) << "the first order was left unpaid, as by 返回";
  EXPECT_EQ(second, (std::vector<Heard>{success("支付成功", "30")}));
}

TEST_F(PayLeftScreenTest, ASecondEntryLeavesWhatTheFirstScreenOwesToTheFirstGameCall) {
  struct Case {
    const char* name;
    // Brings the first screen to where the second entry meets it.
    std::function<void()> first;
    Heard firstHeard;
  } cases[] = {
      {"platform coins out",
       [this] {
         driver.tap("平台币");
         pass();
         tapPayAnsweredLate("TtbpayBillion/ttbnew");
       },
       success("支付成功", "6.00")},
      {"wallet result on the panel",
       [this] {
         wallet.setScript(WalletApp::Script{.outcome = WalletApp::Outcome::Paid});
         driver.tap("Orvipay支付");
         pass();
         tapPay();
         ASSERT_TRUE(driver.exists(kLeftGameButton));
       },
       success("充值成功", "6.00")},
      {"wallet answering late",
       [this] {
         wallet.setScript(WalletApp::Script{.outcome = WalletApp::Outcome::Cancelled, .delay = platform::seconds(5)});
         driver.tap("Orvipay支付");
         pass();
         tapPay();
       },
       failure("取消充值", "1", "6.00")},
      {"Wx page open",
       [this] {
         driver.tap("微信支付");
         pass();
         tapPay();
         ASSERT_TRUE(driver.exists(WCPayVC::kWxTitle));
       },
       success("支付成功", "6.00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    advance(3);  // past the payment SDK's guard against a repeated order
    fund("100", "10", "10");
    std::vector<Heard> first, second;
    ASSERT_TRUE(openInto(first, "6.00"));
    c.first();
    ASSERT_TRUE(callInto(second, "3.00"));
    pass();
    pollTicks(3);
    EXPECT_EQ(first, std::vector<Heard>{c.firstHeard});
    EXPECT_EQ(payButtons(), 1u) << driver.describe();
    EXPECT_FALSE(driver.exists(kLeftGameButton)) << "the first panel went with its screen";
    EXPECT_EQ(label("realMoneyL"), "30平台币") << "the second order's price";
    EXPECT_TRUE(second.empty());

    tapPay();
    EXPECT_EQ(second, (std::vector<Heard>{success("支付成功", "3.00")}));
    EXPECT_EQ(first.size(), 1u) << "the first call hears one result";
  }
}

TEST_F(PayLeftScreenTest, AnOrvipayPaymentLeftWithoutAnAnswerEndsWhenTheNextOneStarts) {
  std::vector<Heard> first, second;
  ASSERT_TRUE(openInto(first, "6.00"));
  wallet.setScript(WalletApp::Script{.outcome = WalletApp::Outcome::NoReturn});
  driver.tap("Orvipay支付");
  pass();
  tapPay();
  tapBack();
  EXPECT_TRUE(first.empty()) << "the wallet may still answer";

  advance(3);  // past the payment SDK's guard against a repeated order
  wallet.setScript(WalletApp::Script{.outcome = WalletApp::Outcome::Paid});
  ASSERT_TRUE(openInto(second, "3.00"));
  driver.tap("Orvipay支付");
  pass();
  tapPay();
  EXPECT_EQ(first, (std::vector<Heard>{failure("取消充值", "1", "6.00")}));
  driver.tap(kLeftGameButton);
  pass();
  EXPECT_EQ(second, (std::vector<Heard>{success("充值成功", "3.00")}));
  EXPECT_EQ(first.size(), 1u);
}

// The game pays again while the first pay screen is still sliding in or out: the
// second order is refused and its call hears one failure, after it has returned; the
// first screen and its order go on as if nothing had come.
TEST_F(PayLeftScreenTest, AnEntryWhileTheFirstScreenIsOnItsWayInOrOutIsRefusedWithOneFailure) {
  struct Case {
    const char* name;
    // Brings the first screen to where the second entry meets it.
    std::function<void(std::vector<Heard>& first)> first;
    std::vector<Heard> firstHeard;
    bool firstStays;
  } cases[] = {
      {"on its way in", [this](std::vector<Heard>& first) { ASSERT_TRUE(callInto(first, "6.00")); }, {}, true},
      {"on its way out after 返回",
       [this](std::vector<Heard>& first) {
         ASSERT_TRUE(openInto(first, "6.00"));
         driver.tap(driver.find(platform::Query::text("返回")));
       },
       {},
       false},
      {"on its way out after a payment",
       [this](std::vector<Heard>& first) {
         ASSERT_TRUE(openInto(first, "6.00"));
         driver.tap(button("payBtn"));
         ASSERT_TRUE(platform::mainLoop().runUntil([&] { return !first.empty(); }));
       },
       {success("支付成功", "6.00")},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fund("100", "10", "10");
    std::vector<Heard> first, second;
    c.first(first);
    EXPECT_FALSE(callInto(second, "3.00")) << "the first screen cannot make way yet";
    EXPECT_TRUE(second.empty()) << "the game hears it after its call";
    pass();
    EXPECT_EQ(second, (std::vector<Heard>{failure(WCPayVC::kFailedText, "1", "3.00")}));
    EXPECT_EQ(first, c.firstHeard);
    EXPECT_EQ(payButtons(), c.firstStays ? 1u : 0u) << driver.describe();
    if (c.firstStays) {
      EXPECT_EQ(label("realMoneyL"), "60平台币") << "the first order stands";
      tapPay();
      EXPECT_EQ(first, (std::vector<Heard>{success("支付成功", "6.00")}));
    }
    pollTicks(3);
    EXPECT_EQ(second.size(), 1u) << "nothing more when the first screen ends";
    EXPECT_LE(first.size(), 1u);

    ASSERT_TRUE(openInto(second, "3.00")) << "once the first screen has settled, the next order opens";
    tapPay();
    EXPECT_EQ(second.back(), success("支付成功", "3.00"));
  }
}

}  // namespace
