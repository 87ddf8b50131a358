/*
 * Works out what the player pays and the texts that show it. compute takes the coupon off the
 * amount, multiplies by the discount, then rounds as the pay style needs. Amounts travel as
 * decimal texts, and a step that can't be calculated gives no price at all.
 */
#include "channel/pay/screen/WCPayPrice.h"

#include "channel/core/util/NSStringURLEncode.h"
#include "platform/foundation/Value.h"

namespace channel {

namespace {

using platform::DecimalNumber;
using platform::RoundingMode;

// The factor is multiplied in as a text of six places, as the discount always was.
constexpr int kFactorPlaces = 6;

bool isNegative(const std::string& amount) { return DecimalNumber::fromString(amount).isNegative(); }

// Scales first and rounds after: "0.55" times 10 is 5.5, which gives "6", while rounding first
// would give 10. Unreadable text gives nothing.
std::optional<std::string> roundedUp(const std::string& yuan, int times) {
  DecimalNumber value = DecimalNumber::fromString(yuan);
  if (value.isNaN()) return std::nullopt;
  auto scaled = value.multiplying(DecimalNumber(times));
  if (!scaled) return std::nullopt;
  return scaled->rounded(0, RoundingMode::Up).description();
}

}  // namespace

std::optional<std::string> WCPayPriceCalculator::coinsRoundedUp(const std::string& yuan) { return roundedUp(yuan, 10); }

std::optional<std::string> WCPayPriceCalculator::yuanRoundedUp(const std::string& yuan) { return roundedUp(yuan, 1); }

// Accepts a number or a numeric text; other types, a double that becomes NaN and unreadable text
// give no factor.
std::optional<DecimalNumber> WCPayPriceCalculator::readFactor(const platform::Value& value) {
  switch (value.type()) {
    case platform::Value::Type::Int:
      return DecimalNumber(value.integerValue());
    case platform::Value::Type::Double: {
      DecimalNumber factor = DecimalNumber::fromDouble(value.doubleValue());
      if (factor.isNaN()) return std::nullopt;
      return factor;
    }
    case platform::Value::Type::String: {
      auto factor = DecimalNumber::parse(*value.string());
      if (!factor) return std::nullopt;
      return *factor;
    }
    default:
      return std::nullopt;
  }
}

// A factor of 0.95 leaves 0.05, times 100 is 5, so the label reads "优惠5%".
std::string WCPayPriceCalculator::savingLabel(const DecimalNumber& billionDiscount) {
  DecimalNumber saving = DecimalNumber::one().subtracting(billionDiscount).valueOr(DecimalNumber::notANumber());
  DecimalNumber percent = saving.multiplying(DecimalNumber(100)).valueOr(DecimalNumber::notANumber());
  return "优惠" + percent.stringWithPlaces(0) + "%";
}

std::optional<WCPayPrice> WCPayPriceCalculator::compute(const WCPayPriceInput& input) {
  // Only a test, its result being dropped: an unusable amount ends here even when no coupon is
  // picked.
  if (!NSStringURLEncode::calculateMoney(input.amount, "0", "-")) return std::nullopt;
  WCPayPrice price;
  price.couponBase = input.amount;
  if (input.couponMoney) {
    auto base = NSStringURLEncode::calculateMoney(input.amount, *input.couponMoney, "-");
    if (!base) return std::nullopt;
    // A coupon of 10 on an amount of 6 gives -4, which becomes "0" before the discount is applied.
    price.couponBase = isNegative(*base) ? "0" : *base;
  }
  // An amount of 100 with a coupon of 10 and a factor of 0.85 gives 90, then 76.5 to pay. The
  // labels below use this same rounded factor.
  const DecimalNumber factor = input.finalDiscount.rounded(kFactorPlaces, RoundingMode::Plain);
  auto toPay = NSStringURLEncode::calculateMoney(price.couponBase, factor.stringWithPlaces(kFactorPlaces), "*");
  if (!toPay) return std::nullopt;
  price.amountToPay = isNegative(*toPay) ? "0" : *toPay;

  // The label counts in tenths of the price, so 0.85 shows as 8.5.
  auto tenths = factor.multiplying(DecimalNumber(10));
  price.discountLabel = "（" + (tenths ? tenths->stringWithPlaces(1) : std::string("NaN")) + "折）";
  price.discount = factor.stringWithPlaces(2);

  switch (input.payStyle) {
    case WCPayStyle::kPtb: {
      // The list price comes from the full amount, without coupon or discount. In the example
      // above it is 1000 coins, with 765 to pay.
      auto coins = coinsRoundedUp(input.amount);
      auto coinsToPay = coinsRoundedUp(price.amountToPay);
      if (!coins || !coinsToPay) return std::nullopt;
      price.listPrice = *coins + "平台币";
      price.realPrice = *coinsToPay + "平台币";
      price.money = *coins;
      price.realMoney = *coinsToPay;
      break;
    }
    case WCPayStyle::kDjq:
    case WCPayStyle::kStars: {
      // Whole yuan only, rounded up after the discount: 76.5 becomes 77. amountToPay itself keeps
      // the unrounded value.
      auto whole = yuanRoundedUp(price.amountToPay);
      if (!whole) return std::nullopt;
      price.listPrice = input.amount + "元";
      price.realPrice = *whole + "元";
      price.money = input.amount;
      price.realMoney = *whole;
      break;
    }
    default:
      // Other pay styles charge the exact amount, 76.5 in the example, with no rounding up.
      price.listPrice = input.amount + "元";
      price.realPrice = price.amountToPay + "元";
      price.money = input.amount;
      price.realMoney = price.amountToPay;
      break;
  }
  return price;
}

}  // namespace channel
