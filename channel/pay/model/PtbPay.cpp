#include "channel/pay/model/PtbPay.h"

namespace channel {

PtbPay PtbPay::responseWithDic(const platform::Value& dic) {
  PtbPay r;
  r.code = textOf(dic, "z");
  r.mesage = textOf(dic, "c");
  r.orderID = textOf(dic, "b");
  return r;
}

}  // namespace channel
