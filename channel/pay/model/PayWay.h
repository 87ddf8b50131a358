// PayWay: a list of pay ways in a code reply; each element of `data` is one pay way
// with its code and name. No operation makes one. Plain value.
#pragma once

#include <vector>

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class PayWay : public WCBaseResponse {
 public:
  std::vector<PayWay> data;  // the pay ways, in the reply's order (outer object only)

  // "code" → code, "msg" → mesage; one PayWay ("z" → code, "b" → mesage) per dictionary
  // in dic["data"], in order; other elements are skipped, and a "data" that is not an
  // array gives none.
  static PayWay responseWithDic(const platform::Value& dic);
};

}  // namespace channel
