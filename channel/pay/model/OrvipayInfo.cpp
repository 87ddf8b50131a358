/*
 * Takes one text, the signed order string, out of the reply.
 */
#include "channel/pay/model/OrvipayInfo.h"

namespace channel {

OrvipayInfo OrvipayInfo::responseWithDic(const platform::Value& dic) {
  OrvipayInfo r;
  r.signStr = WCReplyEnvelope::textOrEmpty(dic, "c");
  return r;
}

}  // namespace channel
