// LoginOut: a logout reply ("z" → code, "b" → mesage). Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class LoginOut : public WCBaseResponse {
 public:
  static LoginOut responseWithDic(const platform::Value& dic);
};

}  // namespace channel
