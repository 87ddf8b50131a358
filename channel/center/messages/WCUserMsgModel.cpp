#include "channel/center/messages/WCUserMsgModel.h"

#include "channel/core/model/WCReplyEnvelope.h"

namespace channel {

using platform::Value;

namespace {

std::string text(const Value& dic, const char* key) { return WCReplyEnvelope::textOrEmpty(dic, key); }

}  // namespace

WCUserMsgModel WCUserMsgModel::mj_objectWithKeyValues(const Value& dic) {
  WCUserMsgModel m;
  if (!dic.isDictionary()) return m;
  const Value& id = dic["id"];
  if (id.isNumber() || id.isString()) m.msgId = id;
  m.status = text(dic, "status");
  m.title = text(dic, "title");
  m.content = text(dic, "content");
  m.addtime = text(dic, "addtime");
  m.url = text(dic, "url");
  return m;
}

std::vector<WCUserMsgModel> WCUserMsgModel::mj_objectArrayWithKeyValuesArray(const Value& array) {
  std::vector<WCUserMsgModel> out;
  if (!array.isArray()) return out;
  for (std::size_t i = 0; i < array.size(); ++i)
    if (array[i].isDictionary()) out.push_back(mj_objectWithKeyValues(array[i]));
  return out;
}

}  // namespace channel
