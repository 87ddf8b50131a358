// AggregationForm: the reporting gateway's reading of its two unsigned-envelope calls:
// the role report's query and the minors' payment check's form body, both "k=v" pairs
// joined by "&" with each key and value percent-encoded once. The payment check also
// carries "sign": the lower-case MD5 hex of its eleven other pairs, in their fixed
// order, written "k=v" with the values as decoded and joined by "&", with no key
// appended. Plain data; the functions are stateless and thread-safe.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "sim/harness/SimExchange.h"

namespace sim {

struct AggregationForm {
  // The eleven signed pairs of the payment check, in the order the sign covers them.
  static constexpr std::array<const char*, 11> kPayDataKeys = {"uid",         "productCode", "realStatus",     "action",
                                                               "gameVersion", "sdkVersion",  "channelVersion", "time",
                                                               "deviceId",    "age",         "channelCode"};

  SimFields fields;  // decoded, in the order sent

  // Empty pieces (a trailing "&") are skipped; a piece without "=", an empty or
  // repeated key, or an escape that is not "%XX" of UTF-8 fails.
  static platform::Result<AggregationForm> parse(std::string_view text);

  platform::Value dictionary() const;
  // The first value of that key; "" when absent.
  std::string value(std::string_view key) const;
  bool has(std::string_view key) const;

  // The payment check's sign over this form's values of kPayDataKeys (absent ones as "").
  std::string payDataSign() const;
};

}  // namespace sim
