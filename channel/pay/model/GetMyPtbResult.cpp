/*
 * Reads the platform-coin balance from the reply's one-letter keys, keeping it as text, not a
 * number.
 */
#include "channel/pay/model/GetMyPtbResult.h"

namespace channel {

GetMyPtbResult GetMyPtbResult::responseWithDic(const platform::Value& dic) {
  GetMyPtbResult r;
  r.code = WCReplyEnvelope::textOrEmpty(dic, "z");
  r.ptb = WCReplyEnvelope::textOrEmpty(dic, "b");
  r.mesage = WCReplyEnvelope::textOrEmpty(dic, "c");
  return r;
}

}  // namespace channel
