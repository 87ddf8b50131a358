/*
 * Reads a voucher or star-coin payment answer from the reply's one-letter keys, taking each value
 * as text.
 */
#include "channel/pay/model/DiscountPayWay.h"

namespace channel {

DiscountPayWay DiscountPayWay::responseWithDic(const platform::Value& dic) {
  DiscountPayWay r;
  r.code = WCReplyEnvelope::textOrEmpty(dic, "z");
  r.mesage = WCReplyEnvelope::textOrEmpty(dic, "c");
  r.orderID = WCReplyEnvelope::textOrEmpty(dic, "b");
  return r;
}

}  // namespace channel
