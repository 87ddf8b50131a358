// The pay screen as a player uses it, against the simulated channel server: the pay
// ways and prices it shows, the subsidy switch and the coupon, the wallet payments and
// what the game hears of them, and what it does with replies it cannot use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel/center/CXRHelperBtn.h"
#include "channel/core/ShareVale.h"
#include "channel/core/VorlixSDK.h"
#include "channel/pay/screen/WCPayPending.h"
#include "tests/channel/pay/screen/PayScreenFixture.h"

using channel::WCPayPending;
using channel::WCPayVC;
using payscreentest::failure;
using payscreentest::Heard;
using payscreentest::success;
using platform::Query;
using platform::Value;

namespace {

// The order matters: opening the screen selects the first row, so platform coins are the default
// in these tests. The number after the name tells whether the row accepts the subsidy; star coins,
// with 0, do not.
const std::vector<sim::ChannelPayWayRow> kWays = {
    {1, "平台币", 1, {}}, {4, "代金券", 1, {}}, {10, "星币", 0, {}}, {5, "Orvipay支付", 1, {}}, {6, "微信支付", 1, {}}};

constexpr const char* kPtbPath = "TtbpayBillion/ttbnew";
constexpr const char* kDjqPath = "TtbpayBillion/djqpay";
constexpr const char* kStarsPath = "TtbpayBillion/starcoinpay";
constexpr const char* kPayWaysPath = "PayBillion/getPayWayios";

class PayScreenTest : public payscreentest::PayScreenFixture {
 protected:
  // The base set-up comes first because offer and fund need the simulated server it starts. The
  // three funds are platform coins, vouchers and star coins, in the order balances() prints them.
  void SetUp() override {
    PayScreenFixture::SetUp();
    offer(kWays, "0.9");
    fund("100", "10", "10");
  }

  // Adds up the calls on all five payment routes, so a check for zero also catches a payment sent
  // down the wrong one. A new payment route has to be added here, or those checks will not see it.
  std::size_t paymentsSent() const {
    return payCalls(kPtbPath).size() + payCalls(kDjqPath).size() + payCalls(kStarsPath).size() +
           payCalls("OrvipayappBillion/apppay").size() + payCalls("Wxh5Billion/h5pay").size();
  }
};

// Follows one order from reply to receipt: 6.00 x 0.9 = 5.4 yuan, which is 54 coins, and 100 - 54
// leaves 46. The payment request has to carry the same figures the labels showed.
TEST_F(PayScreenTest, ShowsTheListAndDiscountedPriceAndPaysInPlatformCoins) {
  ASSERT_TRUE(open("6.00"));
  EXPECT_EQ(label("productNameL"), payscreentest::kProduct);
  EXPECT_EQ(struckLabel("moneyL"), "60平台币");
  EXPECT_EQ(label("realMoneyL"), "54平台币");
  EXPECT_EQ(label("discountL"), "（9.0折）");
  EXPECT_TRUE(driver.exists("（余额:100平台币）")) << driver.describe();
  EXPECT_TRUE(driver.exists("（余额:10元）"));
  Value asked = sent(kPayWaysPath);
  EXPECT_EQ(asked["zz"].stringValue(), paytest::kPlayer);
  EXPECT_EQ(asked["z"].stringValue(), "1001");
  EXPECT_EQ(asked["b"].stringValue(), "2001");
  EXPECT_EQ(asked["bb"].stringValue(), "77");

  tapPay();

  Value paid = sent(kPtbPath);
  EXPECT_EQ(paid["p"].stringValue(), "60");
  EXPECT_EQ(paid["b"].stringValue(), "54");
  EXPECT_EQ(paid["xx"].stringValue(), "0.90");
  EXPECT_EQ(paid["sb"].stringValue(), "0");
  // Without a coupon the key is left out, not sent empty.
  EXPECT_FALSE(paid.contains("cid"));
  EXPECT_EQ(paid["x"].stringValue(), payscreentest::kRole);
  EXPECT_EQ(paid["y"].stringValue(), payscreentest::kExtra);
  // The game hears the amount it asked for, not the discounted price or the coin figure.
  EXPECT_EQ(heard, (std::vector<Heard>{success("支付成功", "6.00")}));
  EXPECT_EQ(balances(), "46/10/10");
  EXPECT_FALSE(screenShown()) << "a paid order closes the screen";
  EXPECT_EQ(WCPayPending::shared().amountToPay, "");
  EXPECT_EQ(WCPayPending::shared().amount, "6.00") << "kept for results that come later";
}

// Both ways charge 6 for a price of 5.4, so a balance of 10 drops to 4 and the other two stay as
// they were. The screen can be opened again for the second case because a paid order closes it.
TEST_F(PayScreenTest, VouchersAndStarCoinsPayTheDiscountedPriceRoundedUpToWholeYuan) {
  struct Case {
    const char* row;
    const char* path;
    const char* balancesAfter;
  } cases[] = {{"代金券", kDjqPath, "100/4/10"}, {"星币", kStarsPath, "100/10/4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The record and the balances carry over between cases, so both are reset before the next
    // order.
    heard.clear();
    fund("100", "10", "10");
    ASSERT_TRUE(open("6.00"));
    driver.tap(c.row);
    pass();
    EXPECT_EQ(struckLabel("moneyL"), "6.00元");
    EXPECT_EQ(label("realMoneyL"), "6元") << "5.4 rounded up";
    tapPay();
    Value paid = sent(c.path);
    EXPECT_EQ(paid["p"].stringValue(), "6.00");
    EXPECT_EQ(paid["b"].stringValue(), "6");
    EXPECT_EQ(paid["xx"].stringValue(), "0.90");
    EXPECT_EQ(heard, (std::vector<Heard>{success("支付成功", "6.00")}));
    EXPECT_EQ(balances(), c.balancesAfter);
    EXPECT_FALSE(screenShown());
  }
}

// A refusal must leave the screen usable: after the server accepts again, a second tap on the same
// screen pays. The final balance of 46 shows that the refused attempt took nothing.
TEST_F(PayScreenTest, ARefusedPaymentIsToastedAndReportedAndThePayButtonWorksAgain) {
  channel->withState([](sim::ChannelState& s) { s.pay().refusal = "支付通道维护中"; });
  ASSERT_TRUE(open("6.00"));
  tapPay();
  EXPECT_TRUE(driver.exists("支付通道维护中"));
  EXPECT_EQ(heard, (std::vector<Heard>{failure("支付通道维护中", "0", "6.00")}));
  EXPECT_TRUE(button("payBtn")->isEnabled());
  EXPECT_TRUE(screenShown());

  channel->withState([](sim::ChannelState& s) { s.pay().refusal.reset(); });
  tapPay();
  EXPECT_EQ(heard.back(), success("支付成功", "6.00"));
  EXPECT_EQ(balances(), "46/10/10");
}

TEST_F(PayScreenTest, TheSdkEntryOpensThePayScreenAndHandsTheFailureCodeOnAsANumber) {
  std::vector<std::string> game;
  auto pay = [&](const std::string& money) {
    // The money comes before the server here, while WCPayVC's own entry takes the server first.
    // Both are strings, so the compiler would not notice a swap.
    channel::VorlixSDK::loadToPayVCWithroleid(
        payscreentest::kRole, money, payscreentest::kServer, payscreentest::kProduct, payscreentest::kProductDesc,
        payscreentest::kExtra,
        [&](const std::string& message, const std::string& amount) { game.push_back("ok " + message + " " + amount); },
        [&](const std::string& message, int code, const std::string& amount) {
          game.push_back("failed " + message + " " + std::to_string(code) + " " + amount);
        });
  };
  pay("6.00");
  pay("3.00");  // refused: the first screen is still on its way in
  pass();
  EXPECT_EQ(label("realMoneyL"), "54平台币");
  // The scripted reply serves one payment only, so the first tap fails with code 7 and the second
  // is paid normally. The refused 3.00 call heads the list because it failed before either tap.
  channel->script(kPtbPath, Value{{"z", "7"}, {"c", "风控拦截"}}, 1);
  tapPay();
  tapPay();
  EXPECT_EQ(game, (std::vector<std::string>{"failed 支付失败 1 3.00", "failed 风控拦截 7 6.00", "ok 支付成功 6.00"}));
  EXPECT_EQ(sent(kPtbPath)["y"].stringValue(), payscreentest::kExtra) << "the attach is the game's extra data";
}

// These amounts stop the call before a screen or a request exists, so open returns null. The game
// gets no callback either; the toast is the only sign.
TEST_F(PayScreenTest, AnAmountThatIsNoNumberIsToastedAndOpensNothing) {
  for (const char* amount : {"6a", "1.2.3", "", "."}) {
    SCOPED_TRACE(amount);
    EXPECT_FALSE(open(amount));
    EXPECT_TRUE(driver.exists(WCPayVC::kBadAmountMessage));
    EXPECT_FALSE(screenShown());
    // Without this wait, the toast of one amount could satisfy the check for the next.
    advance(3);  // the toast fades
  }
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(payCalls(kPayWaysPath).empty());
}

// Unlike a bad amount, a failed presentation is reported to the game, with code 1 and the full
// amount. The helper button, which an open pay screen hides, must stay visible because nothing
// covers the game.
TEST_F(PayScreenTest, WithNoTopWindowToPresentFromNothingOpensAndTheGameHearsAFailure) {
  channel::CXRHelperBtn::show();
  auto helper = channel::CXRHelperBtn::shared();
  ASSERT_TRUE(helper);
  // On screen, but not a window the SDK shows over.
  window->setOpaque(false);
  EXPECT_FALSE(open("6.00"));
  EXPECT_FALSE(helper->isHidden()) << "the game keeps its helper button";
  EXPECT_EQ(heard, (std::vector<Heard>{failure(WCPayVC::kFailedText, "1", "6.00")}));
  EXPECT_TRUE(payCalls(kPayWaysPath).empty());
}

// The reply offers the subsidy but no rows, so neither the switch nor the pay button has a
// selected row to act on. Both taps must be ignored without a toast, a request or a callback.
TEST_F(PayScreenTest, AnEmptyPayWayListSelectsNothingAndLeavesTheButtonsIdle) {
  offer({}, "0.9", true, "0.8");
  ASSERT_TRUE(open("6.00"));
  driver.tap(button("billionBtn"));
  pass();
  EXPECT_FALSE(button("billionBtn")->isSelected());
  EXPECT_FALSE(driver.exists(WCPayVC::kRowRefusesBillionMessage)) << "no row refuses: there is none";
  tapPay();
  EXPECT_EQ(paymentsSent(), 0u);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(screenShown());
}

// Covers a refusal with its own message, a reply of the wrong shape and a lost connection. In each
// case the pay button finds no row to pay with.
TEST_F(PayScreenTest, APayWayReplyItCannotUseIsToastedAndLeavesTheListEmpty) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* toast;
  } cases[] = {
      {"refused", [&] { channel->script(kPayWaysPath, Value{{"code", 0}, {"msg", "游戏未开放支付"}}, 1); },
       "游戏未开放支付"},
      {"rows that are no list", [&] { channel->script(kPayWaysPath, Value{{"code", 1}, {"data", "1,4"}}, 1); },
       WCPayVC::kBadDataMessage},
      {"dropped", [&] { channel->fault(kPayWaysPath, sim::RouteFault::dropped()); }, WCPayVC::kServerErrorMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // Opening without settling keeps the toast on screen for the check; waiting for the animations
    // could let it fade first.
    ASSERT_TRUE(open("6.00", false));
    EXPECT_TRUE(driver.exists(c.toast)) << driver.describe();
    EXPECT_FALSE(driver.exists("平台币"));
    driver.settle();
    tapPay();
    EXPECT_EQ(paymentsSent(), 0u);
    // Closing the screen, clearing the fault and waiting for the toast to go give the next case a
    // fresh start. A screen still open would have its next call refused.
    driver.tap(driver.find(platform::Query::text("返回")));
    pass();
    channel->clearFault(kPayWaysPath);
    advance(3);
  }
  EXPECT_TRUE(heard.empty());
}

// Such a row shows the discounted price in yuan with its cents, 6.00 x 0.9 = 5.4, as no rounding
// rule applies. The pay button must stay enabled after the tap, so that another row can still be
// chosen.
TEST_F(PayScreenTest, PayWaysWithoutARouteAreListedAndTheirPayButtonDoesNothing) {
  offer({{2, "方式二", 0, {}}, {3, "方式三", 0, {}}, {7, "方式七", 0, {}}, {8, "方式八", 0, {}}, {9, "方式九", 0, {}}}, "0.9");
  ASSERT_TRUE(open("6.00"));
  for (const char* row : {"方式二", "方式三", "方式七", "方式八", "方式九"}) {
    SCOPED_TRACE(row);
    driver.tap(row);
    pass();
    EXPECT_EQ(label("realMoneyL"), "5.4元");
    tapPay();
    EXPECT_TRUE(button("payBtn")->isEnabled());
  }
  EXPECT_EQ(paymentsSent(), 0u);
  EXPECT_TRUE(heard.empty());
}

// One screen is carried through all the steps, and each starts from the switch and coupon the last
// one left, so the steps cannot be reordered. Platform coins accept the subsidy and star coins
// refuse it; the final false in the offer keeps coupons and subsidy apart.
TEST_F(PayScreenTest, TheSubsidyReplacesTheDiscountAndDropsACouponItCannotBeCombinedWith) {
  offer({{1, "平台币", 1, {}}, {10, "星币", 0, {}}}, "0.9", true, "0.8", false);
  fund("1000", "0", "0");
  auto screen = open("100");
  ASSERT_TRUE(screen);
  // The reply's own press switches the subsidy on for the first row.
  EXPECT_TRUE(button("billionBtn")->isSelected());
  EXPECT_EQ(label("billionShowL"), "优惠20%");
  EXPECT_EQ(label("realMoneyL"), "800平台币");
  EXPECT_EQ(label("discountL"), "（8.0折）");
  EXPECT_EQ(button("couponBtn")->currentTitle(), WCPayVC::kNoCouponTitle);
  driver.tap(button("couponBtn"));
  EXPECT_TRUE(driver.exists(WCPayVC::kBillionRefusesCouponMessage));

  driver.tap(button("billionBtn"));
  pass();
  EXPECT_EQ(label("realMoneyL"), "900平台币");
  EXPECT_EQ(button("couponBtn")->currentTitle(), WCPayVC::kChooseCouponTitle);
  // Hands the screen a coupon directly, without going through a coupon list: its id, the spend it
  // needs and the sum it takes off.
  screen->didPickCoupon("c-7", "50", "10");
  EXPECT_EQ(button("couponBtn")->currentTitle(), "满50减10");
  EXPECT_EQ(label("realMoneyL"), "810平台币") << "(100 - 10) x 0.9";

  driver.tap(button("billionBtn"));
  pass();
  EXPECT_EQ(label("realMoneyL"), "800平台币") << "the coupon is dropped: the full amount x 0.8";
  EXPECT_EQ(button("couponBtn")->currentTitle(), WCPayVC::kNoCouponTitle);
  // The pending order has to forget the coupon too, not only the button title, or the payment
  // could still carry its id.
  EXPECT_FALSE(WCPayPending::shared().cid);

  driver.tap(button("billionBtn"));
  pass();
  EXPECT_EQ(label("realMoneyL"), "900平台币") << "a dropped coupon does not come back";
  EXPECT_EQ(button("couponBtn")->currentTitle(), WCPayVC::kChooseCouponTitle);

  // A row without the subsidy turns the switch off.
  driver.tap(button("billionBtn"));
  pass();
  driver.tap("星币");
  pass();
  EXPECT_TRUE(driver.exists(WCPayVC::kBillionSwitchedOffMessage));
  EXPECT_FALSE(button("billionBtn")->isSelected());
  driver.tap(button("billionBtn"));
  EXPECT_TRUE(driver.exists(WCPayVC::kRowRefusesBillionMessage));
  EXPECT_FALSE(button("billionBtn")->isSelected());

  // Going back to a row that accepts the subsidy does not switch it on again. That is why the new
  // coupon is taken and the factor is 0.9, not 0.8.
  driver.tap("平台币");
  pass();
  screen->didPickCoupon("c-8", "50", "20");
  tapPay();
  Value paid = sent(kPtbPath);
  EXPECT_EQ(paid["cid"].stringValue(), "c-8");
  EXPECT_EQ(paid["sb"].stringValue(), "0");
  EXPECT_EQ(paid["p"].stringValue(), "1000");
  EXPECT_EQ(paid["b"].stringValue(), "720") << "(100 - 20) x 0.9";
  EXPECT_EQ(heard, (std::vector<Heard>{success("支付成功", "100")}));
}

// The final true in the offer lets both apply: the coupon comes off first, then the subsidy factor
// replaces the 0.9 discount. The 720 coins leave 280 of 1000.
TEST_F(PayScreenTest, ACouponCombinedWithTheSubsidyLowersTheSubsidisedPrice) {
  offer({{1, "平台币", 1, {}}}, "0.9", true, "0.8", true);
  fund("1000", "0", "0");
  auto screen = open("100");
  ASSERT_TRUE(screen);
  EXPECT_EQ(button("couponBtn")->currentTitle(), WCPayVC::kChooseCouponTitle);
  screen->didPickCoupon("c-7", "50", "10");
  EXPECT_EQ(label("realMoneyL"), "720平台币") << "(100 - 10) x 0.8";
  // An unreadable value must leave the earlier coupon in force, so the payment below still carries
  // c-7 and its price.
  screen->didPickCoupon("c-9", "50", "十元");
  EXPECT_EQ(button("couponBtn")->currentTitle(), "满50减10") << "a coupon without a usable value is not taken";
  tapPay();
  Value paid = sent(kPtbPath);
  EXPECT_EQ(paid["cid"].stringValue(), "c-7");
  EXPECT_EQ(paid["sb"].stringValue(), "1");
  EXPECT_EQ(paid["xx"].stringValue(), "0.80");
  EXPECT_EQ(paid["b"].stringValue(), "720");
  EXPECT_EQ(balances(), "280/0/0");
}

// Closing without paying is no result, so the game hears nothing. The helper button is hidden
// while the screen is up and returns afterwards, unless the hide setting is on, as the second half
// checks.
TEST_F(PayScreenTest, TheBackButtonClosesWithoutACallbackAndBringsTheHelperButtonBack) {
  channel::CXRHelperBtn::show();
  auto helper = channel::CXRHelperBtn::shared();
  ASSERT_TRUE(helper);
  ASSERT_TRUE(open("6.00"));
  EXPECT_TRUE(helper->isHidden());
  driver.tap(driver.find(platform::Query::text("返回")));
  pass();
  EXPECT_FALSE(screenShown());
  EXPECT_FALSE(helper->isHidden());
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(paymentsSent(), 0u);

  channel::ShareVale::sharedInstance().setIsHideSuspend(true);
  ASSERT_TRUE(open("6.00"));
  driver.tap(driver.find(platform::Query::text("返回")));
  pass();
  EXPECT_TRUE(helper->isHidden()) << "the player hid it";
}

}  // namespace
