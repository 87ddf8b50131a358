/*
 * Turns the untyped dictionaries of a sub-account listing into row models, the array form handing
 * its dictionaries one by one to the single form. Neither reports an error, so a malformed reply
 * shows up as blank texts or missing rows.
 */
#include "channel/center/mine/WCSuSubNameModel.h"

#include "channel/core/model/WCReplyEnvelope.h"

namespace channel {

using platform::Value;

WCSuSubNameModel WCSuSubNameModel::mj_objectWithKeyValues(const Value& dic) {
  WCSuSubNameModel m;
  if (!dic.isDictionary()) return m;
  m.rolename = WCReplyEnvelope::textOrEmpty(dic, "rolename");
  m.zonename = WCReplyEnvelope::textOrEmpty(dic, "zonename");
  m.rolelevel = WCReplyEnvelope::textOrEmpty(dic, "rolelevel");
  m.lasttime = WCReplyEnvelope::textOrEmpty(dic, "lasttime");
  m.nickname = WCReplyEnvelope::textOrEmpty(dic, "nickname");
  m.username = WCReplyEnvelope::textOrEmpty(dic, "username");
  return m;
}

std::vector<WCSuSubNameModel> WCSuSubNameModel::mj_objectArrayWithKeyValuesArray(const Value& array) {
  std::vector<WCSuSubNameModel> out;
  if (!array.isArray()) return out;
  // Skipped entries leave no gap: a dictionary, a number and a dictionary give two models, so an
  // index here need not match the reply's.
  for (std::size_t i = 0; i < array.size(); ++i)
    if (array[i].isDictionary()) out.push_back(mj_objectWithKeyValues(array[i]));
  return out;
}

}  // namespace channel
