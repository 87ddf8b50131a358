/*
 * Runs the price calculator without a screen or server and compares its label texts and request
 * values as exact strings, so "6.00" and "6" count as different results. Table rows go through
 * WCPayPriceCalculator::compute, which must give no price for an input it cannot read. The
 * rounding test first multiplies with NSStringURLEncode::calculateMoney, then checks compute
 * against the single-precision helpers defined here. The tests share no state, so their order does
 * not matter.
 */
#include "channel/pay/screen/WCPayPrice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "channel/core/util/NSStringURLEncode.h"
#include "platform/foundation/Value.h"

using channel::WCPayPrice;
using channel::WCPayPriceCalculator;
using channel::WCPayPriceInput;
using platform::DecimalNumber;
namespace Style = channel::WCPayStyle;

namespace {

// The parse result is dereferenced unchecked, so pass only texts that are valid numbers.
DecimalNumber factor(const char* text) { return *DecimalNumber::parse(text); }

// The expected price is filled in by position, in the order the checks in the loop below read it,
// from couponBase to discount.
struct PriceCase {
  const char* name;
  WCPayPriceInput input;
  WCPayPrice expected;
};

TEST(PayPriceTest, LabelsAndRequestValuesFollowThePayWayCouponAndDiscount) {
  // In the coupon row, 100 - 10 leaves a base of 90, x 0.9 is 81 yuan, and ten coins to the yuan
  // make 810; the list price ignores the coupon and stays at 1000. In the cents row, 0.99 x 0.85 =
  // 0.8415 is cut to 0.84, and its 8.4 coins round up to 9.
  const PriceCase cases[] = {
      {"platform coins at 9折",
       {.amount = "6.00", .finalDiscount = factor("0.9"), .payStyle = Style::kPtb},
       {"6.00", "5.4", "60平台币", "54平台币", "（9.0折）", "60", "54", "0.90"}},
      {"vouchers round the price up to whole yuan",
       {.amount = "6.00", .finalDiscount = factor("0.95"), .payStyle = Style::kDjq},
       {"6.00", "5.7", "6.00元", "6元", "（9.5折）", "6.00", "6", "0.95"}},
      {"star coins likewise",
       {.amount = "6.00", .finalDiscount = factor("0.95"), .payStyle = Style::kStars},
       {"6.00", "5.7", "6.00元", "6元", "（9.5折）", "6.00", "6", "0.95"}},
      {"the wallet pays the amount as it stands",
       {.amount = "6.00", .finalDiscount = factor("0.95"), .payStyle = Style::kOrvipay},
       {"6.00", "5.7", "6.00元", "5.7元", "（9.5折）", "6.00", "5.7", "0.95"}},
      {"Wx likewise, on the second path too",
       {.amount = "6.00", .finalDiscount = factor("0.95"), .payStyle = Style::kWxOther},
       {"6.00", "5.7", "6.00元", "5.7元", "（9.5折）", "6.00", "5.7", "0.95"}},
      {"a coupon comes off before the discount",
       {.amount = "100", .couponMoney = "10", .finalDiscount = factor("0.9"), .payStyle = Style::kPtb},
       {"90", "81", "1000平台币", "810平台币", "（9.0折）", "1000", "810", "0.90"}},
      {"a coupon worth more than the order makes it free, never negative",
       {.amount = "5", .couponMoney = "10", .finalDiscount = factor("0.9"), .payStyle = Style::kOrvipay},
       {"0", "0", "5元", "0元", "（9.0折）", "5", "0", "0.90"}},
      {"cents are cut after the discount, coins rounded up",
       {.amount = "0.99", .finalDiscount = factor("0.85"), .payStyle = Style::kPtb},
       {"0.99", "0.84", "10平台币", "9平台币", "（8.5折）", "10", "9", "0.85"}},
      {"exact where binary floating point gives 0.19",
       {.amount = "0.3", .couponMoney = "0.1", .finalDiscount = factor("1"), .payStyle = Style::kWx},
       {"0.2", "0.2", "0.3元", "0.2元", "（10.0折）", "0.3", "0.2", "1.00"}},
      {"exact where binary floating point gives 114.99",
       {.amount = "1.15", .finalDiscount = factor("100"), .payStyle = Style::kWx},
       {"1.15", "115", "1.15元", "115元", "（1000.0折）", "1.15", "115", "100.00"}},
      {"a pay way without a route shows the plain price",
       {.amount = "6", .finalDiscount = factor("0.8"), .payStyle = 7},
       {"6", "4.8", "6元", "4.8元", "（8.0折）", "6", "4.8", "0.80"}},
      {"before the pay ways arrive",
       {.amount = "6.00", .payStyle = 0},
       {"6.00", "6", "6.00元", "6元", "（10.0折）", "6.00", "6", "1.00"}},
      {"a factor with more than six places is taken with six",
       {.amount = "10", .finalDiscount = factor("0.8888888"), .payStyle = Style::kOrvipay},
       {"10", "8.88", "10元", "8.88元", "（8.9折）", "10", "8.88", "0.89"}},
  };
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<WCPayPrice> price = WCPayPriceCalculator::compute(c.input);
    // Ends the whole test at the first row without a price, because the checks below dereference
    // it.
    ASSERT_TRUE(price);
    EXPECT_EQ(price->couponBase, c.expected.couponBase);
    // Keeps the cents even where the pay way charges whole yuan: vouchers at 0.95 give 5.7 here
    // and 6 in realMoney.
    EXPECT_EQ(price->amountToPay, c.expected.amountToPay);
    EXPECT_EQ(price->listPrice, c.expected.listPrice);
    EXPECT_EQ(price->realPrice, c.expected.realPrice);
    EXPECT_EQ(price->discountLabel, c.expected.discountLabel);
    EXPECT_EQ(price->money, c.expected.money);
    EXPECT_EQ(price->realMoney, c.expected.realMoney);
    EXPECT_EQ(price->discount, c.expected.discount);
  }
}

// One unreadable part is enough, be it amount, coupon or factor. An empty coupon text counts as
// unreadable, while a coupon left unset means there is none.
TEST(PayPriceTest, AnAmountOrCouponThatIsNoNumberGivesNoPrice) {
  // Each passes the digits-and-points check the entry makes, or comes from a server.
  const WCPayPriceInput cases[] = {
      {.amount = "1.2.3", .payStyle = Style::kPtb},
      {.amount = ".", .payStyle = Style::kDjq},
      {.amount = "", .payStyle = Style::kOrvipay},
      {.amount = "6", .couponMoney = "3元", .payStyle = Style::kPtb},
      {.amount = "6", .couponMoney = "", .payStyle = Style::kWx},
      {.amount = "6", .finalDiscount = DecimalNumber::notANumber(), .payStyle = Style::kWx},
  };
  for (const WCPayPriceInput& input : cases) {
    SCOPED_TRACE(input.amount + " / " + input.couponMoney.value_or("(none)"));
    EXPECT_FALSE(WCPayPriceCalculator::compute(input));
  }
}

// The single-precision reading the coin and whole-yuan figures were once taken with.
std::string coinsInSinglePrecision(const std::string& yuan) {
  // The volatile float forces the product down to single precision before it is rounded up. For
  // 5.4 the float is slightly above 5.4, and ten times that is about 54.000001; stored as a float
  // it becomes 54, while a wider intermediate would round up to 55.
  volatile float coins = std::strtof(yuan.c_str(), nullptr) * 10.0f;
  return std::to_string(static_cast<long long>(std::ceil(coins)));
}
std::string yuanInSinglePrecision(const std::string& yuan) {
  // Near 100000 yuan neighbouring floats are 1/128 yuan apart, still closer than a cent, so
  // 99999.99 becomes 99999.9921875 and rounds up to 100000 as the exact value does.
  volatile float amount = std::strtof(yuan.c_str(), nullptr);
  return std::to_string(static_cast<long long>(std::ceil(amount)));
}

TEST(PayPriceTest, ExactCoinsAndWholeYuanMatchTheSinglePrecisionReadingOfEveryCentAmount) {
  // (amount, factor): the amount that reaches the rounding is their exact product.
  struct Row {
    const char* amount;
    const char* times;
    bool naiveDoubleWrong;  // binary double arithmetic gets this product's figure wrong
  };
  const Row rows[] = {
      {"19.99", "3", true},
      {"0.07", "100", true},
      {"0.3", "1", false},     {"0.01", "1", false},   {"0.7", "1", false},      {"1.15", "1", false},
      {"4.35", "1", false},    {"8.2", "1", false},    {"59.97", "1", false},    {"99.99", "1", false},
      {"648", "1", false},     {"1000.01", "1", false}, {"65536.01", "1", false}, {"99999.9", "1", false},
      {"99999.99", "1", false}, {"100000.00", "1", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.amount) + " x " + row.times);
    auto amount = channel::NSStringURLEncode::calculateMoney(row.amount, row.times, "*");
    ASSERT_TRUE(amount);
    // With no coupon and no discount the list and real coin figures must agree: 19.99 x 3 = 59.97
    // yuan is 599.7 coins, so both are 600.
    auto coins = WCPayPriceCalculator::compute({.amount = *amount, .payStyle = Style::kPtb});
    auto yuan = WCPayPriceCalculator::compute({.amount = *amount, .payStyle = Style::kDjq});
    ASSERT_TRUE(coins && yuan);
    EXPECT_EQ(coins->money, coinsInSinglePrecision(*amount));
    EXPECT_EQ(coins->realMoney, coinsInSinglePrecision(*amount));
    // Only realMoney is compared for vouchers, since money keeps the unrounded amount.
    EXPECT_EQ(yuan->realMoney, yuanInSinglePrecision(*amount));
    if (row.naiveDoubleWrong) {
      // In binary, 19.99 is 1998.9999.. cents, so 19.99 x 3 is cut to 59.96; 0.07 x 100 is
      // 7.000000000000001 and rounds up to 8.
      double amountValue = std::strtod(row.amount, nullptr), times = std::strtod(row.times, nullptr);
      double naive = amountValue * times;
      auto naiveCents = DecimalNumber::fromDouble(std::floor(amountValue * 100 * times) / 100);
      auto naiveWholeUp = std::to_string(static_cast<long long>(std::ceil(naive)));
      // Either error is enough: 19.99 x 3 goes wrong in the cents, 0.07 x 100 in the whole yuan. A
      // row marked wrong without such a difference fails.
      EXPECT_TRUE(naiveCents != DecimalNumber::fromString(*amount) || naiveWholeUp != yuan->realMoney)
          << "the row shows nothing binary arithmetic misses";
    }
  }
}

// A factor may come as a number or as text, and the number 0.9 has to equal the decimal 0.9, not
// its nearest binary value. Null and non-numeric values give no factor.
TEST(PayPriceTest, FactorsAreReadExactlyFromNumbersAndTexts) {
  EXPECT_EQ(WCPayPriceCalculator::readFactor(platform::Value(0.9)), factor("0.9"));
  EXPECT_EQ(WCPayPriceCalculator::readFactor(platform::Value("0.95")), factor("0.95"));
  EXPECT_EQ(WCPayPriceCalculator::readFactor(platform::Value(1)), factor("1"));
  EXPECT_FALSE(WCPayPriceCalculator::readFactor(platform::Value()));
  EXPECT_FALSE(WCPayPriceCalculator::readFactor(platform::Value("九折")));
  EXPECT_FALSE(WCPayPriceCalculator::readFactor(platform::Value::null()));
  // The saving is 1 minus the factor, in percent: 1 - 0.9 = 0.1 gives 10%.
  EXPECT_EQ(WCPayPriceCalculator::savingLabel(factor("0.9")), "优惠10%");
  EXPECT_EQ(WCPayPriceCalculator::savingLabel(factor("0.93")), "优惠7%") << "0.07 x 100 is 7, not 7.000000000000001";
}

}  // namespace
