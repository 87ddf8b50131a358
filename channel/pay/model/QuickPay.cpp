#include "channel/pay/model/QuickPay.h"

namespace channel {

QuickPay QuickPay::responseWithDic(const platform::Value& dic) {
  QuickPay r;
  r.code = textOf(dic, "z");
  r.url = textOf(dic, "b");
  r.mesage = textOf(dic, "c");
  r.orderID = textOf(dic, "d");
  return r;
}

}  // namespace channel
