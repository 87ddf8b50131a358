// DiscountPayWay: the answer to a voucher or star-coin payment. Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class DiscountPayWay : public WCBaseResponse {
 public:
  std::string orderID;  // "b"

  // "z" → code, "c" → mesage, "b" → orderID.
  static DiscountPayWay responseWithDic(const platform::Value& dic);
};

}  // namespace channel
