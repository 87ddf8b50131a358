/*
 * Copies the short keys of a reply's nested "data" object into text fields; the reply's status is
 * not looked at.
 */
#include "channel/core/model/HelpQQAndTel.h"

namespace channel {

HelpQQAndTel HelpQQAndTel::responseWithDic(const platform::Value& dic) {
  HelpQQAndTel r;
  const platform::Value& data = dic["data"];
  if (!data.isDictionary()) return r;
  r.TEL = WCReplyEnvelope::textOrEmpty(data, "z");
  r.QQ = WCReplyEnvelope::textOrEmpty(data, "b");
  r.ttbRate = WCReplyEnvelope::textOrEmpty(data, "c");
  // The message comes from inside "data", not from the reply's top level as in LoginOut.
  r.mesage = WCReplyEnvelope::textOrEmpty(data, "d");
  r.libaoShow = WCReplyEnvelope::textOrEmpty(data, "e");
  return r;
}

}  // namespace channel
