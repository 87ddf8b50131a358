#include "channel/center/mine/WCSuSubNameModel.h"

#include "channel/core/model/WCReplyEnvelope.h"

namespace channel {

using platform::Value;

namespace {

std::string text(const Value& dic, const char* key) { return WCReplyEnvelope::textOrEmpty(dic, key); }

}  // namespace

WCSuSubNameModel WCSuSubNameModel::mj_objectWithKeyValues(const Value& dic) {
  WCSuSubNameModel m;
  if (!dic.isDictionary()) return m;
  m.rolename = text(dic, "rolename");
  m.zonename = text(dic, "zonename");
  m.rolelevel = text(dic, "rolelevel");
  m.lasttime = text(dic, "lasttime");
  m.nickname = text(dic, "nickname");
  m.username = text(dic, "username");
  return m;
}

std::vector<WCSuSubNameModel> WCSuSubNameModel::mj_objectArrayWithKeyValuesArray(const Value& array) {
  std::vector<WCSuSubNameModel> out;
  if (!array.isArray()) return out;
  for (std::size_t i = 0; i < array.size(); ++i)
    if (array[i].isDictionary()) out.push_back(mj_objectWithKeyValues(array[i]));
  return out;
}

}  // namespace channel
