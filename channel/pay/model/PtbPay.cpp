/*
 * Reads the answer to a platform-coin payment from the reply's one-letter keys, as texts.
 */
#include "channel/pay/model/PtbPay.h"

namespace channel {

PtbPay PtbPay::responseWithDic(const platform::Value& dic) {
  PtbPay r;
  r.code = WCReplyEnvelope::textOrEmpty(dic, "z");
  r.mesage = WCReplyEnvelope::textOrEmpty(dic, "c");
  r.orderID = WCReplyEnvelope::textOrEmpty(dic, "b");
  return r;
}

}  // namespace channel
