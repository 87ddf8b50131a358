// GetMyDiscountResult: the player's voucher balance. Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class GetMyDiscountResult : public WCBaseResponse {
 public:
  std::string discountNum;  // "b": the voucher balance in yuan

  // "z" → code, "b" → discountNum, "c" → mesage.
  static GetMyDiscountResult responseWithDic(const platform::Value& dic);
};

}  // namespace channel
