// NotifyServer: the answer to a Wx or H5 order and a Wx top-up: the page that
// takes the payment. It has a message of its own (messge) besides the inherited mesage,
// which stays empty. Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class NotifyServer : public WCBaseResponse {
 public:
  std::string messge;  // "b"
  std::string url;     // "c": the pay page

  // "z" → code, "b" → messge, "c" → url. The operations fill it themselves (see WCPayAPI).
  static NotifyServer responseWithDic(const platform::Value& dic);
};

}  // namespace channel
