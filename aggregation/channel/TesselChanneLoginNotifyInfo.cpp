/*
 * Builds the login and logout payloads and turns one into a notification name and dictionary; both
 * getters branch on state alone, so a default payload (state 0) is sent as a logout.
 */
#include "aggregation/channel/TesselChanneLoginNotifyInfo.h"

namespace aggregation {

TesselChanneLoginNotifyInfo TesselChanneLoginNotifyInfo::info() {
  TesselChanneLoginNotifyInfo payload;
  payload.state = kStateLogin;
  return payload;
}

TesselChanneLoginNotifyInfo TesselChanneLoginNotifyInfo::zhuxiaoInfo() {
  TesselChanneLoginNotifyInfo payload;
  payload.state = kStateLogout;
  return payload;
}

std::string TesselChanneLoginNotifyInfo::getNotifyName() const {
  return state == kStateLogin ? kLoginNotificationName : kLogoutNotificationName;
}

platform::Value TesselChanneLoginNotifyInfo::getNotifyDic() const {
  // A logout leaves here before the user fields are looked at, so ids left in the payload are not
  // sent.
  if (state != kStateLogin) return platform::Value{{"error", 0}, {"msg", "logout"}};
  platform::Value dic{{"error", 0}, {"msg", "login success"}};
  if (!uid.empty()) dic.set("userId", uid);
  if (!sessionId.empty()) dic.set("sessionId", sessionId);
  return dic;
}

}  // namespace aggregation
