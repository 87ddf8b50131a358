// HelpQQAndTel: the channel's support contacts, read from a reply's "data" object;
// code stays empty. Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class HelpQQAndTel : public WCBaseResponse {
 public:
  std::string TEL;        // "z"
  std::string QQ;         // "b"
  std::string ttbRate;    // "c"
  std::string libaoShow;  // "e"

  // From dic["data"]: the keys above and "d" → mesage; all empty when "data" is not an object.
  static HelpQQAndTel responseWithDic(const platform::Value& dic);
};

}  // namespace channel
