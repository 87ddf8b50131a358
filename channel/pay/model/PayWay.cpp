/*
 * Reads a code reply into an outer object that holds one object of the same class per pay way.
 */
#include "channel/pay/model/PayWay.h"

namespace channel {

PayWay PayWay::responseWithDic(const platform::Value& dic) {
  PayWay r;
  r.code = WCReplyEnvelope::textOrEmpty(dic, "code");
  r.mesage = WCReplyEnvelope::textOrEmpty(dic, "msg");
  const platform::Value& data = dic["data"];
  if (!data.isArray()) return r;
  for (const platform::Value& element : data.asArray()) {
    if (!element.isDictionary()) continue;
    // Elements use "z" and "b", not the outer "code" and "msg"; mesage holds the pay way's name
    // here.
    PayWay way;
    way.code = WCReplyEnvelope::textOrEmpty(element, "z");
    way.mesage = WCReplyEnvelope::textOrEmpty(element, "b");
    r.data.push_back(std::move(way));
  }
  return r;
}

}  // namespace channel
