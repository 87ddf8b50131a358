// WCSuCouponModel: one voucher of the coupon centre and of my coupons, filled from a
// reply dictionary whose keys are the property names. Texts take numbers in their
// text form; a missing or other value leaves "" (`cid`: none). Plain value.
#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace channel {

class WCSuCouponModel {
 public:
  std::string gamename;
  std::string time;          // validity text, shown as it comes
  platform::Value cid;       // the voucher id, a number as the server gives it
  std::string coupon_money;  // taken off
  std::string pay_money;     // least payment
  std::string is_get;        // claimed already, read as a boolean
  std::string end_time;

  bool isGet() const { return platform::Value(is_get).boolValue(); }
  // The id in its text form, as the claim sends it.
  std::string cidText() const { return cid.stringValue(); }

  static WCSuCouponModel mj_objectWithKeyValues(const platform::Value& dic);
};

}  // namespace channel
