/*
 * Reads the voucher balance from the reply's one-letter keys; the balance stays text and is not
 * parsed here.
 */
#include "channel/pay/model/GetMyDiscountResult.h"

namespace channel {

GetMyDiscountResult GetMyDiscountResult::responseWithDic(const platform::Value& dic) {
  GetMyDiscountResult r;
  r.code = WCReplyEnvelope::textOrEmpty(dic, "z");
  r.discountNum = WCReplyEnvelope::textOrEmpty(dic, "b");
  r.mesage = WCReplyEnvelope::textOrEmpty(dic, "c");
  return r;
}

}  // namespace channel
