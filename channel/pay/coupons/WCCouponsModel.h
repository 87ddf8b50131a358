// WCCouponsModel: one coupon the order-coupon reply offers for the amount being paid.
// Every field is the text under the key of its own name; a number becomes its text
// form, anything else (or a missing key) "". Plain value.
#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace channel {

class WCCouponsModel {
 public:
  std::string gamename;
  std::string cid;           // handed back to the pay screen
  std::string coupon_name;
  std::string pay_money;     // the least order amount, yuan
  std::string coupon_money;  // taken off the amount, yuan
  std::string av_time;       // validity text
  std::string av;            // "1": usable for this order
  std::string gid;           // 0 or "": a coupon of every game

  static WCCouponsModel initWithDictionary(const platform::Value& dic);

  bool isUsable() const { return av == "1"; }
  // A coupon of one game only: its game id read as an integer is not 0.
  bool isGameOnly() const;
};

}  // namespace channel
