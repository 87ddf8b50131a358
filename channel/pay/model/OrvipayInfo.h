// OrvipayInfo: the channel server's answer to an Orvipay order or top-up: the signed
// order string the payment SDK takes. Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class OrvipayInfo : public WCBaseResponse {
 public:
  std::string signStr;  // "c": the signed Orvipay order string

  // "c" → signStr; code and mesage stay empty.
  static OrvipayInfo responseWithDic(const platform::Value& dic);
};

}  // namespace channel
