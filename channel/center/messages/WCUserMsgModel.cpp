/*
 * Turns parsed reply values into message models without failing on bad input: what is not a
 * dictionary gives a default model, or is skipped when it stands in an array.
 */
#include "channel/center/messages/WCUserMsgModel.h"

#include "channel/core/model/WCReplyEnvelope.h"

namespace channel {

using platform::Value;

WCUserMsgModel WCUserMsgModel::mj_objectWithKeyValues(const Value& dic) {
  WCUserMsgModel m;
  if (!dic.isDictionary()) return m;
  const Value& id = dic["id"];
  // Kept in the type it came in, number or text; an id of another type leaves msgId at its
  // default.
  if (id.isNumber() || id.isString()) m.msgId = id;
  m.status = WCReplyEnvelope::textOrEmpty(dic, "status");
  m.title = WCReplyEnvelope::textOrEmpty(dic, "title");
  m.content = WCReplyEnvelope::textOrEmpty(dic, "content");
  m.addtime = WCReplyEnvelope::textOrEmpty(dic, "addtime");
  m.url = WCReplyEnvelope::textOrEmpty(dic, "url");
  return m;
}

std::vector<WCUserMsgModel> WCUserMsgModel::mj_objectArrayWithKeyValuesArray(const Value& array) {
  std::vector<WCUserMsgModel> out;
  // The result keeps the order but can be shorter than the input: three entries of which one is a
  // text give two models.
  if (!array.isArray()) return out;
  for (std::size_t i = 0; i < array.size(); ++i)
    if (array[i].isDictionary()) out.push_back(mj_objectWithKeyValues(array[i]));
  return out;
}

}  // namespace channel
