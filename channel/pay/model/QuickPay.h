// QuickPay: an order answer that carries a pay page and an order id; no operation makes
// one. Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class QuickPay : public WCBaseResponse {
 public:
  std::string url;      // "b"
  std::string orderID;  // "d"

  // "z" → code, "b" → url, "c" → mesage, "d" → orderID.
  static QuickPay responseWithDic(const platform::Value& dic);
};

}  // namespace channel
