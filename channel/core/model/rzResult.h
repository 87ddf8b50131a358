// rzResult: the real-name check reply. Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class rzResult : public WCBaseResponse {
 public:
  bool isMustRZ = false;  // "frz"
  std::string rzStatus;   // "nrz"
  std::string lmitTime;   // "lmit"

  // "z" → code, "b" → mesage, and the keys above.
  static rzResult responseWithDic(const platform::Value& dic);
};

}  // namespace channel
