/*
 * Maps a flat reply, status and message at its top level, to an object.
 */
#include "channel/core/model/LoginOut.h"

namespace channel {

LoginOut LoginOut::responseWithDic(const platform::Value& dic) {
  LoginOut r;
  r.code = WCReplyEnvelope::textOrEmpty(dic, "z");
  r.mesage = WCReplyEnvelope::textOrEmpty(dic, "b");
  return r;
}

}  // namespace channel
