/*
 * Turns a reply into an outer object whose dataArray holds records of the same class, one level
 * deep.
 */
#include "channel/pay/model/OrderRecords.h"

namespace channel {

OrderRecords OrderRecords::responseWithDic(const platform::Value& dic) {
  OrderRecords r;
  const platform::Value& data = dic["data"];
  // The reply's code and message are not read, so a malformed "data" looks the same as a player
  // without records.
  if (!data.isArray()) return r;
  for (const platform::Value& element : data.asArray())
    if (element.isDictionary()) r.dataArray.push_back(recordWithDic(element));
  return r;
}

OrderRecords OrderRecords::recordWithDic(const platform::Value& element) {
  OrderRecords r;
  r.orderID = WCReplyEnvelope::textOrEmpty(element, "z");
  r.amount = WCReplyEnvelope::textOrEmpty(element, "b");
  r.Paytype = WCReplyEnvelope::textOrEmpty(element, "paytype");
  r.creatSinceTime = WCReplyEnvelope::textOrEmpty(element, "create_time");
  r.creatTime = WCReplyEnvelope::textOrEmpty(element, "d");
  return r;
}

}  // namespace channel
