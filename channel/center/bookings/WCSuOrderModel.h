// WCSuOrderModel: one game of the booking lists, filled from a reply dictionary whose
// keys are the property names, except `gid`, which the server sends as "id". Texts
// take numbers in their text form; a missing or other value leaves "" (numbers: none).
// `fuli` keeps the texts of its array, in order. Plain value.
#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace channel {

class WCSuOrderModel {
 public:
  platform::Value gid;  // game id
  std::string pic1;     // icon URL
  std::string welfare;
  std::string booking;       // as sent; not shown
  std::string box_discount;  // the discount badge; "" for none
  platform::Value downloadnum;
  std::string gamesize;
  std::string gamename;
  std::vector<std::string> fuli;  // welfare tags

  static WCSuOrderModel mj_objectWithKeyValues(const platform::Value& dic);
};

}  // namespace channel
