#include "channel/core/model/LoginOut.h"

namespace channel {

LoginOut LoginOut::responseWithDic(const platform::Value& dic) {
  LoginOut r;
  r.code = textOf(dic, "z");
  r.mesage = textOf(dic, "b");
  return r;
}

}  // namespace channel
