/*
 * Fills the detail from the nested "data" object alone, so a reply without that object and one
 * with none of its keys give equal results.
 */
#include "channel/core/model/GameDetail.h"

namespace channel {

GameDetail GameDetail::responseWithDic(const platform::Value& dic) {
  GameDetail r;
  const platform::Value& data = dic["data"];
  if (!data.isDictionary()) return r;
  r.iconURL = WCReplyEnvelope::textOrEmpty(data, "z");
  r.desc = WCReplyEnvelope::textOrEmpty(data, "b");
  r.downLoadURL = WCReplyEnvelope::textOrEmpty(data, "e");
  r.gameName = WCReplyEnvelope::textOrEmpty(data, "f");
  return r;
}

}  // namespace channel
