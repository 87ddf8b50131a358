// RegisterResult: the registration reply; its message is under "d". Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class RegisterResult : public WCBaseResponse {
 public:
  std::string userName;   // "b"
  std::string userPwd;    // "c"
  std::string sign;       // not in the reply: stays empty
  std::string sinceTime;  // not in the reply: stays empty

  // "z" → code, "d" → mesage, and the keys above.
  static RegisterResult responseWithDic(const platform::Value& dic);
};

}  // namespace channel
