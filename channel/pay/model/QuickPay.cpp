/*
 * Reads an order answer from one-letter keys; "b" is the page here, and the order id is under "d".
 */
#include "channel/pay/model/QuickPay.h"

namespace channel {

QuickPay QuickPay::responseWithDic(const platform::Value& dic) {
  QuickPay r;
  r.code = WCReplyEnvelope::textOrEmpty(dic, "z");
  r.url = WCReplyEnvelope::textOrEmpty(dic, "b");
  r.mesage = WCReplyEnvelope::textOrEmpty(dic, "c");
  r.orderID = WCReplyEnvelope::textOrEmpty(dic, "d");
  return r;
}

}  // namespace channel
