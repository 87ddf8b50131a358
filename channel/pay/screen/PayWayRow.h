// PayWayRow: one pay way the server lists for the game (an element of the pay-way
// reply's "data"): its pay-style code "z", its name "b" and whether the subsidy may be
// used with it, "c" = 1. Reads the reply loosely, as every channel reply is read: a
// missing key gives 0 or "". Plain value.
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace channel {

class PayWayRow {
 public:
  PayWayRow() = default;
  explicit PayWayRow(platform::Value dic) : dic_(std::move(dic)) {}

  const platform::Value& dic() const { return dic_; }
  unsigned payStyle() const;
  std::string name() const { return dic_["b"].stringValue(); }
  // One reading everywhere (the switch, the coupon button and the price), so a row the
  // switch refuses never gets the subsidy by another road.
  bool supportsBillion() const { return dic_["c"].intValue() == 1; }

  // The row's icon in the SDK bundle; "" for a pay way without one.
  std::string iconName() const;
  // Whether the row shows a balance (platform coins, vouchers, star coins).
  bool showsBalance() const;

 private:
  platform::Value dic_ = platform::Value::dictionary();
};

}  // namespace channel
