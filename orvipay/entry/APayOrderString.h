// APayOrderString: what the payment entry reads out of a signed order string: its
// wallet area, whether it must go through the cashier gateway, and the order without
// its sign (two orders that differ only in their sign are one order). Stateless;
// thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace orvipay {

class APayOrderString {
 public:
  static constexpr std::string_view kSignName = "orvipay_exterface_invoke_assign_sign";
  static constexpr std::string_view kNewExternalInfo = "new_external_info==";

  enum Area : unsigned long long { kMainland = 0, kHongKong = 1 };

  // The "payment_inst" value without quotes, lower-cased and with every "orvipay"
  // removed ("ORVIPAYHK" gives "hk"); "" when the order has none.
  static std::string paymentType(std::string_view order);
  static Area areaForPaymentType(std::string_view paymentType);
  // An express-gateway order never opens the wallet directly.
  static bool isExpressGateway(std::string_view order);
  static bool is12306(std::string_view order);
  static bool hasSign(std::string_view order);
  // The order with its sign parameter (and the "&" after it) cut out.
  static std::string withoutSign(std::string_view order);
};

}  // namespace orvipay
