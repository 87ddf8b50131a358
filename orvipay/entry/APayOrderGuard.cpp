/*
 * Decides whether a new order may start beside the executing one, and shapes a refusal for the
 * caller's entry type. The first matching check wins, so a repeated order inside two seconds gets
 * "5000", not "4000".
 */
#include "orvipay/entry/APayOrderGuard.h"

#include "orvipay/entry/APayOrderString.h"

namespace orvipay {

std::optional<APayOrderGuard::Refusal> APayOrderGuard::check(std::string_view order, std::string_view executingOrder,
                                                             bool withinTwoSeconds) {
  // Must come first: two empty orders compare equal and would be reported as a duplicate.
  if (order.empty()) return Refusal{"订单缺失", "4000"};
  if (isSameOrder(order, executingOrder)) return Refusal{"订单重复", "5000"};
  if (withinTwoSeconds) return Refusal{"重复请求(2S)", "4000"};
  return std::nullopt;
}

bool APayOrderGuard::isSameOrder(std::string_view order, std::string_view executingOrder) {
  if (order == executingOrder) return true;
  // Both must be signed; otherwise only identical text counts as the same order.
  return APayOrderString::hasSign(order) && APayOrderString::hasSign(executingOrder) &&
         APayOrderString::withoutSign(order) == APayOrderString::withoutSign(executingOrder);
}

platform::Value APayOrderGuard::refusalDictionary(std::string_view type, std::string_view memo, std::string_view code) {
  if (type == "pay") return platform::Value{{"memo", memo}, {"result", ""}, {"resultStatus", code}};
  if (type == "urlpay")
    return platform::Value{{"memo", memo}, {"isProcessUrlPay", "1"}, {"returnUrl", ""}, {"resultCode", code}};
  // Other types get the memo alone; the code is dropped.
  return platform::Value{{"memo", memo}};
}

}  // namespace orvipay
