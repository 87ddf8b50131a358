/*
 * Copies a flat login reply into an object; a missing text key leaves its field empty, so the
 * result does not tell missing from empty.
 */
#include "channel/core/model/LoginResult.h"

namespace channel {

LoginResult LoginResult::responseWithDic(const platform::Value& dic) {
  LoginResult r;
  r.code = WCReplyEnvelope::textOrEmpty(dic, "z");
  r.userName = WCReplyEnvelope::textOrEmpty(dic, "b");
  r.urserPwd = WCReplyEnvelope::textOrEmpty(dic, "c");
  r.sign = WCReplyEnvelope::textOrEmpty(dic, "d");
  r.sinceTime = WCReplyEnvelope::textOrEmpty(dic, "e");
  r.mesage = WCReplyEnvelope::textOrEmpty(dic, "x");
  r.sid = WCReplyEnvelope::textOrEmpty(dic, "sid");
  r.rz = WCReplyEnvelope::textOrEmpty(dic, "rz");
  r.isCancel = WCReplyEnvelope::textOrEmpty(dic, "ic");
  r.isck = WCReplyEnvelope::textOrEmpty(dic, "isck");
  // Read as a truth value, so a number 1 and the text "1" both set it, unlike "rz", which keeps
  // the server's text.
  r.isMustRZ = truthOf(dic, "frz");
  r.rzStatus = WCReplyEnvelope::textOrEmpty(dic, "nrz");
  r.lmitTime = WCReplyEnvelope::textOrEmpty(dic, "lmit");
  return r;
}

}  // namespace channel
