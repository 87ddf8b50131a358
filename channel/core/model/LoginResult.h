// LoginResult: the reply of the password, SMS-code and token logins. Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class LoginResult : public WCBaseResponse {
 public:
  std::string userName;   // "b": becomes the current user name
  std::string urserPwd;   // "c": the password as the server returns it
  std::string sign;       // "d"
  std::string sinceTime;  // "e": login time
  std::string sid;        // "sid": session id
  std::string rz;         // "rz": "1" asks for the real-name form
  std::string isCancel;   // "ic"
  std::string isck;       // "isck": real-name state
  bool isMustRZ = false;  // "frz": real-name registration is mandatory
  std::string rzStatus;   // "nrz": handed to the login success callback
  std::string lmitTime;   // "lmit": time limit shown with the real-name form

  // "z" → code, "x" → mesage, and the keys above.
  static LoginResult responseWithDic(const platform::Value& dic);
};

}  // namespace channel
