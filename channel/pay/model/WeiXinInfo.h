// WeiXinInfo: the parameters of a Wx app payment, read from a reply's "data"
// object; code and mesage stay empty. No operation makes one. Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class WeiXinInfo : public WCBaseResponse {
 public:
  std::string appid;      // "appid"
  std::string noncestr;   // "noncestr"
  std::string package;    // "package"
  std::string partnerid;  // "partnerid"
  std::string prepayid;   // "prepayid"
  std::string sign;       // "sign"
  // "timestamp" in its "%@" form: a number reads as its digits, a missing value "(null)".
  std::string timestamp;

  // From dic["data"]; all empty (timestamp "(null)") when "data" is not an object.
  static WeiXinInfo responseWithDic(const platform::Value& dic);
};

}  // namespace channel
