/*
 * Copies a flat reply into status, message and the real-name fields, using the same "frz", "nrz"
 * and "lmit" keys as LoginResult.
 */
#include "channel/core/model/rzResult.h"

namespace channel {

rzResult rzResult::responseWithDic(const platform::Value& dic) {
  rzResult r;
  r.code = WCReplyEnvelope::textOrEmpty(dic, "z");
  r.mesage = WCReplyEnvelope::textOrEmpty(dic, "b");
  r.isMustRZ = truthOf(dic, "frz");
  r.rzStatus = WCReplyEnvelope::textOrEmpty(dic, "nrz");
  r.lmitTime = WCReplyEnvelope::textOrEmpty(dic, "lmit");
  return r;
}

}  // namespace channel
