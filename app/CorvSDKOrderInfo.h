// CorvSDKOrderInfo: a payment order as the game page sends it, every field the text
// form of the page's value ("(null)" when the page left it out). Created empty, filled
// field by field by the game view and handed to the facade. Plain data.
#pragma once

#include <string>

namespace app {

struct CorvSDKOrderInfo {
  std::string orderID;
  std::string amount;
  std::string productID;
  std::string productName;
  std::string productDesc;
  std::string spProductID;  // nothing fills it
  std::string callbackURL;
  std::string roleID;
  std::string roleName;
  std::string roleLevel;
  std::string roleVip;
  std::string serverID;
  std::string serverName;
  std::string userdata;
  std::string sign;

  bool operator==(const CorvSDKOrderInfo&) const = default;
};

}  // namespace app
