// TesselProductInfo: what the player buys, as the aggregation core hands it to the
// channel adapter with a payment: the amount in yuan, the goods, and the game's own
// order id (productOrderID), which comes back with the payment's result. A plain value
// without normalisation; a missing text stays missing. Not thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace aggregation {

class TesselProductInfo {
 public:
  float amount = 0;
  float price = 0;
  std::optional<std::string> goodsID;
  std::optional<std::string> productName;
  std::optional<std::string> productOrderID;
  std::uint64_t count = 0;
  std::optional<std::string> callbackUrl;
  std::optional<std::string> extrasParams;
  std::optional<std::string> quantifier;
  std::optional<std::string> productDesc;

  bool operator==(const TesselProductInfo&) const = default;
};

}  // namespace aggregation
