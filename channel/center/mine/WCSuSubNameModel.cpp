#include "channel/center/mine/WCSuSubNameModel.h"

namespace channel {

using platform::Value;

namespace {

// Texts as the mapping library gives them: strings as they are, numbers as text.
std::string text(const Value& dic, const char* key) {
  const Value& v = dic[key];
  return v.isString() || v.isNumber() ? v.stringValue() : std::string();
}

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
