#include "channel/pay/model/GetMyPtbResult.h"

namespace channel {

GetMyPtbResult GetMyPtbResult::responseWithDic(const platform::Value& dic) {
  GetMyPtbResult r;
  r.code = textOf(dic, "z");
  r.ptb = textOf(dic, "b");
  r.mesage = textOf(dic, "c");
  return r;
}

}  // namespace channel
