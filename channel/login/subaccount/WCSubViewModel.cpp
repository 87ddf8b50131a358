/*
 * Turns the server's JSON into sub-account models. Wrong shapes raise no error: they end as empty
 * fields, an empty model or a shorter list.
 */
#include "channel/login/subaccount/WCSubViewModel.h"

#include "channel/core/model/WCReplyEnvelope.h"

namespace channel {

bool WCSubViewModel::isLastUsed() const { return platform::Value(lasttime).boolValue(); }

std::map<std::string, std::string> WCSubViewModel::mj_replacedKeyFromPropertyName() { return {{"xiaohao_id", "id"}}; }

WCSubViewModel WCSubViewModel::mj_objectWithKeyValues(const platform::Value& dic) {
  WCSubViewModel model;
  // The empty model has no username, which checkLoginDataWithModel refuses as a pick.
  if (!dic.isDictionary()) return model;
  const platform::Value& id = dic[mj_replacedKeyFromPropertyName().at("xiaohao_id")];
  // An absent or null id leaves the field at its default value.
  if (!id.isNoneOrNull()) model.xiaohao_id = id;
  model.nickname = WCReplyEnvelope::textOrEmpty(dic, "nickname");
  model.username = WCReplyEnvelope::textOrEmpty(dic, "username");
  model.sign = WCReplyEnvelope::textOrEmpty(dic, "sign");
  model.login_time = WCReplyEnvelope::textOrEmpty(dic, "login_time");
  model.lasttime = WCReplyEnvelope::textOrEmpty(dic, "lasttime");
  return model;
}

std::vector<WCSubViewModel> WCSubViewModel::mj_objectArrayWithKeyValuesArray(const platform::Value& array) {
  std::vector<WCSubViewModel> models;
  if (!array.isArray()) return models;
  // Skipped entries leave no gap: a dictionary, a null and a dictionary give two models, so table
  // rows follow the models, not the server's positions.
  for (std::size_t i = 0; i < array.size(); ++i)
    if (array[i].isDictionary()) models.push_back(mj_objectWithKeyValues(array[i]));
  return models;
}

}  // namespace channel
