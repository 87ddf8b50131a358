// GetMyPtbResult: the player's platform-coin balance. Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class GetMyPtbResult : public WCBaseResponse {
 public:
  std::string ptb;  // "b": the balance in platform coins

  // "z" → code, "b" → ptb, "c" → mesage.
  static GetMyPtbResult responseWithDic(const platform::Value& dic);
};

}  // namespace channel
