// WCPayPrice: the pay screen's price, computed in one place from what the player chose:
// the order amount, the picked coupon's value, the discount in force and the pay way.
// It gives the texts the screen shows and the values the pay request carries, so what
// the player reads is what is charged. All arithmetic is exact decimal: amounts are cut
// to cents (rounded down) after a coupon or a discount, platform coins (1 yuan = 10)
// and whole yuan are rounded up. Pure and stateless; thread-safe.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/DecimalNumber.h"

namespace platform {
class Value;
}

namespace channel {

// The pay ways the server lists ("z" of a pay-way row); any other code is listed and
// has no route.
namespace WCPayStyle {
inline constexpr unsigned kPtb = 1;            // platform coins
inline constexpr unsigned kDjq = 4;            // voucher balance
inline constexpr unsigned kOrvipay = 5;        // the wallet app
inline constexpr unsigned kWx = 6;             // Wx H5
inline constexpr unsigned kStars = 10;         // star coins
inline constexpr unsigned kOrvipayOther = 31;  // the wallet app, second order path
inline constexpr unsigned kWxOther = 32;       // Wx H5, second order path
}  // namespace WCPayStyle

struct WCPayPriceInput {
  std::string amount{};                    // the order amount in yuan, as the game gave it
  std::optional<std::string> couponMoney{};  // the picked coupon's value; none without a coupon
  platform::DecimalNumber finalDiscount = platform::DecimalNumber::one();  // the factor in force
  unsigned payStyle = 0;
};

struct WCPayPrice {
  std::string couponBase;   // amount less the coupon, never below "0"
  std::string amountToPay;  // coupon base times the factor, cut to cents, never below "0"
  // Labels.
  std::string listPrice;      // "60平台币" for platform coins, else the amount as given: "6.00元"
  std::string realPrice;      // "54平台币", "6元" (vouchers, star coins: whole yuan up), else "5.7元"
  std::string discountLabel;  // "（9.0折）"
  // What the pay request carries.
  std::string money;      // the amount as given; platform coins: the amount in coins
  std::string realMoney;  // amount to pay: in coins, in whole yuan, or as it stands, by pay way
  std::string discount;   // the factor with two places: "0.90"
};

class WCPayPriceCalculator {
 public:
  // Nothing when the amount or the coupon's value is no number.
  static std::optional<WCPayPrice> compute(const WCPayPriceInput& input);

  // A factor from the pay-way reply (a number or a decimal text); nothing when the
  // value is missing or no number.
  static std::optional<platform::DecimalNumber> readFactor(const platform::Value& value);
  // "优惠10%" for a factor of 0.9: what the subsidy takes off, in whole percent.
  static std::string savingLabel(const platform::DecimalNumber& billionDiscount);

  // An amount in yuan (decimal text) times 10, rounded up: the platform coins it costs.
  static std::optional<std::string> coinsRoundedUp(const std::string& yuan);
  // An amount in yuan (decimal text) rounded up to a whole yuan.
  static std::optional<std::string> yuanRoundedUp(const std::string& yuan);
};

}  // namespace channel
