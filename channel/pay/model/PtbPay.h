// PtbPay: the answer to a platform-coin payment. Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class PtbPay : public WCBaseResponse {
 public:
  std::string orderID;  // "b"

  // "z" → code, "c" → mesage, "b" → orderID.
  static PtbPay responseWithDic(const platform::Value& dic);
};

}  // namespace channel
