// CorvSDKRoleInfo: a role event's role as the game page sends it, every field the text
// form of the page's value ("(null)" when the page left it out). Created empty, filled
// field by field by the game view and handed to the facade. Plain data.
#pragma once

#include <string>

namespace app {

struct CorvSDKRoleInfo {
  std::string roleID;
  std::string roleName;
  std::string roleLevel;
  std::string roleVip;
  std::string serverID;
  std::string serverName;
  std::string roleCreatTime;
  std::string attach;
  std::string sex;
  std::string rolePower;
  std::string roleLevelupTime;

  bool operator==(const CorvSDKRoleInfo&) const = default;
};

}  // namespace app
