#include "channel/pay/model/GetMyDiscountResult.h"

namespace channel {

GetMyDiscountResult GetMyDiscountResult::responseWithDic(const platform::Value& dic) {
  GetMyDiscountResult r;
  r.code = textOf(dic, "z");
  r.discountNum = textOf(dic, "b");
  r.mesage = textOf(dic, "c");
  return r;
}

}  // namespace channel
