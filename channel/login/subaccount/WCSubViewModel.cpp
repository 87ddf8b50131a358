#include "channel/login/subaccount/WCSubViewModel.h"

#include <string_view>

#include "channel/core/model/WCReplyEnvelope.h"

namespace channel {

namespace {

std::string subAccountText(const platform::Value& dic, std::string_view key) {
  return WCReplyEnvelope::text(dic, key).value_or(std::string());
}

}  // namespace

bool WCSubViewModel::isLastUsed() const { return platform::Value(lasttime).boolValue(); }

std::map<std::string, std::string> WCSubViewModel::mj_replacedKeyFromPropertyName() { return {{"xiaohao_id", "id"}}; }

WCSubViewModel WCSubViewModel::mj_objectWithKeyValues(const platform::Value& dic) {
  WCSubViewModel model;
  if (!dic.isDictionary()) return model;
  const platform::Value& id = dic[mj_replacedKeyFromPropertyName().at("xiaohao_id")];
  if (!id.isNoneOrNull()) model.xiaohao_id = id;
  model.nickname = subAccountText(dic, "nickname");
  model.username = subAccountText(dic, "username");
  model.sign = subAccountText(dic, "sign");
  model.login_time = subAccountText(dic, "login_time");
  model.lasttime = subAccountText(dic, "lasttime");
  return model;
}

std::vector<WCSubViewModel> WCSubViewModel::mj_objectArrayWithKeyValuesArray(const platform::Value& array) {
  std::vector<WCSubViewModel> models;
  if (!array.isArray()) return models;
  for (std::size_t i = 0; i < array.size(); ++i)
    if (array[i].isDictionary()) models.push_back(mj_objectWithKeyValues(array[i]));
  return models;
}

}  // namespace channel
