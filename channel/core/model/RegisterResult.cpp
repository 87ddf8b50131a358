/*
 * Copies four keys of a flat reply; "d" is the message here, while LoginResult reads that key as
 * its sign.
 */
#include "channel/core/model/RegisterResult.h"

namespace channel {

RegisterResult RegisterResult::responseWithDic(const platform::Value& dic) {
  RegisterResult r;
  r.code = WCReplyEnvelope::textOrEmpty(dic, "z");
  r.userName = WCReplyEnvelope::textOrEmpty(dic, "b");
  r.userPwd = WCReplyEnvelope::textOrEmpty(dic, "c");
  r.mesage = WCReplyEnvelope::textOrEmpty(dic, "d");
  return r;
}

}  // namespace channel
