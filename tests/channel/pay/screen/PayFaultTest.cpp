// Every endpoint the pay screen calls, failing every way a server can fail: the player
// is told, the pay button works again, the game hears the failure the SDK reports, and
// nothing is charged twice once the server is back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/channel/pay/screen/PayScreenFixture.h"

using channel::WCPayVC;
using payscreentest::Fault;
using payscreentest::failure;
using payscreentest::kFaults;
using payscreentest::Heard;
using payscreentest::success;

namespace {

// The offered rows are paid from balances the server keeps, so a charge shows directly in
// balances(), written as platform coins, vouchers and star coins. Tests give a fault to one
// endpoint, check the failure, clear the fault and pay for real.
class PayFaultTest : public payscreentest::PayScreenFixture {
 protected:
  void SetUp() override {
    PayScreenFixture::SetUp();
    offer({{1, "平台币", 1, {}}, {4, "代金券", 1, {}}, {10, "星币", 0, {}}}, "0.9");
    fund("100", "10", "10");
  }

  // A toast is on screen until its fade, which settling would wait for.
  bool toastShown(const std::string& text) const { return driver.exists(text); }
};

// Platform coins cost 6 x 10 x 0.9 = 54, leaving 46 of 100. Vouchers and star coins are taken one
// to one, leaving 4 of 10. A double charge would miss these figures.
TEST_F(PayFaultTest, AWalletPaymentThatFailsInTransportIsReportedAndChargedOnceWhenRetried) {
  struct Endpoint {
    const char* row;
    const char* path;
    const char* balancesAfter;
  } endpoints[] = {{"平台币", "TtbpayBillion/ttbnew", "46/10/10"},
                   {"代金券", "TtbpayBillion/djqpay", "100/4/10"},
                   {"星币", "TtbpayBillion/starcoinpay", "100/10/4"}};
  for (const Endpoint& e : endpoints) {
    for (const Fault& f : kFaults) {
      SCOPED_TRACE(std::string(e.path) + " / " + f.name);
      heard.clear();
      // Restores the balances, since the round before ended with a real payment.
      fund("100", "10", "10");
      channel->withState([](sim::ChannelState& s) { s.pay().orders.clear(); });
      channel->clearLog();
      ASSERT_TRUE(open("6.00"));
      driver.tap(e.row);
      pass();
      channel->fault(e.path, f.fault);
      driver.tap(button("payBtn"));
      // Only a fault that times out keeps the request open long enough to look at the button while
      // the payment is under way.
      if (f.timesOut) {
        EXPECT_FALSE(button("payBtn")->isEnabled()) << "one payment at a time";
      }
      outwait(f, e.path);
      EXPECT_TRUE(toastShown(WCPayVC::kServerErrorMessage)) << driver.describe();
      EXPECT_EQ(heard, (std::vector<Heard>{failure("服务器错误", "501", "6.00")}));
      EXPECT_TRUE(button("payBtn")->isEnabled());
      EXPECT_EQ(channel->requests(std::string(sim::ChannelSim::kApiPrefix) + e.path).size(), 1u)
          << "the SDK sends a payment once";
      EXPECT_TRUE(orders().empty());
      EXPECT_EQ(balances(), "100/10/10");

      channel->clearFault(e.path);
      tapPay();
      // The failure of the first attempt is still in `heard`, so the last entry is the one to
      // compare.
      EXPECT_EQ(heard.back(), success("支付成功", "6.00"));
      EXPECT_EQ(orders().size(), 1u);
      EXPECT_EQ(balances(), e.balancesAfter);
      EXPECT_FALSE(screenShown());
      advance(3);
    }
  }
}

TEST_F(PayFaultTest, APayWayListThatFailsInTransportIsToastedAndTheNextOpeningPays) {
  const char* path = "PayBillion/getPayWayios";
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.name);
    heard.clear();
    channel->fault(path, f.fault);
    // Uses call and outwait so that the toast can be checked before anything settles; the settle
    // further down would wait for it to fade.
    ASSERT_TRUE(call("6.00"));
    outwait(f, path);
    EXPECT_TRUE(toastShown(WCPayVC::kServerErrorMessage)) << driver.describe();
    EXPECT_FALSE(driver.exists("平台币"));
    driver.settle();
    // With no list there is no pay way to use, so this tap must give the game nothing.
    tapPay();
    EXPECT_TRUE(heard.empty());
    driver.tap(driver.find(platform::Query::text("返回")));
    pass();

    channel->clearFault(path);
    fund("100", "10", "10");
    ASSERT_TRUE(open("6.00"));
    // No row is tapped here: the payment goes to the way already selected, and the balance shows
    // that it is platform coins.
    tapPay();
    EXPECT_EQ(heard, (std::vector<Heard>{success("支付成功", "6.00")}));
    EXPECT_EQ(balances(), "46/10/10");
    advance(3);
  }
}

}  // namespace
