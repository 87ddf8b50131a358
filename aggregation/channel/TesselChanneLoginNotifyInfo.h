// TesselChanneLoginNotifyInfo: a channel login (state 1) or logout (any other state;
// the adapter uses 2) as the notification the aggregation core observes. A login names
// the user id and session id only when they are not empty; the nick name is not sent,
// because the core asks the adapter for it. Built and posted on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"

namespace aggregation {

class TesselChanneLoginNotifyInfo {
 public:
  static constexpr const char* kLoginNotificationName = "kTesselTCLoginNotification";
  static constexpr const char* kLogoutNotificationName = "kTesselTCLogoutNotification";
  static constexpr std::int64_t kStateLogin = 1;
  static constexpr std::int64_t kStateLogout = 2;

  // A login (state 1) and a logout (state 2, "zhuxiao"), with empty user fields.
  static TesselChanneLoginNotifyInfo info();
  static TesselChanneLoginNotifyInfo zhuxiaoInfo();

  std::string getNotifyName() const;
  // Login: "error" 0, "msg" "login success", "userId" and "sessionId" when not empty.
  // Logout: "error" 0, "msg" "logout".
  platform::Value getNotifyDic() const;

  std::int64_t state = 0;
  std::string uid;
  std::string userNick;
  std::string sessionId;
  std::string message;
};

}  // namespace aggregation
