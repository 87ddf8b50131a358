// CorvSuperSDKUser: a publisher user's facts. The configuration holds a place for one;
// nothing in the shell fills it. Plain data.
#pragma once

#include <string>

namespace app {

struct CorvSuperSDKUser {
  std::string uid;
  std::string nickname;
  std::string usertype;
  std::string loginurl;
  std::string username;
  std::string phone;
  std::string userage;
  std::string subchid;
  std::string isverify;
};

}  // namespace app
