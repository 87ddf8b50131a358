// APayOrderGuard: the checks that refuse an order before a transaction starts (no
// order, the order under way, a repeat within two seconds of the last accepted pay
// request) and the refusal dictionary, shaped by the transaction type of the entry
// point that refused. Stateless; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace orvipay {

class APayOrderGuard {
 public:
  struct Refusal {
    std::string memo;
    std::string code;
    bool operator==(const Refusal&) const = default;
  };

  // The first check that fires, or nothing when the order may start.
  static std::optional<Refusal> check(std::string_view order, std::string_view executingOrder,
                                      bool withinTwoSeconds);
  // Equal, or equal once their signs are cut out.
  static bool isSameOrder(std::string_view order, std::string_view executingOrder);
  // "pay": memo, result "", resultStatus; "urlpay": memo, isProcessUrlPay "1",
  // returnUrl "", resultCode; any other type: memo only.
  static platform::Value refusalDictionary(std::string_view type, std::string_view memo, std::string_view code);
};

}  // namespace orvipay
