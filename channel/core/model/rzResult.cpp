#include "channel/core/model/rzResult.h"

namespace channel {

rzResult rzResult::responseWithDic(const platform::Value& dic) {
  rzResult r;
  r.code = textOf(dic, "z");
  r.mesage = textOf(dic, "b");
  r.isMustRZ = truthOf(dic, "frz");
  r.rzStatus = textOf(dic, "nrz");
  r.lmitTime = textOf(dic, "lmit");
  return r;
}

}  // namespace channel
