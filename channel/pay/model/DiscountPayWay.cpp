#include "channel/pay/model/DiscountPayWay.h"

namespace channel {

DiscountPayWay DiscountPayWay::responseWithDic(const platform::Value& dic) {
  DiscountPayWay r;
  r.code = textOf(dic, "z");
  r.mesage = textOf(dic, "c");
  r.orderID = textOf(dic, "b");
  return r;
}

}  // namespace channel
