#include "channel/core/model/RegisterResult.h"

namespace channel {

RegisterResult RegisterResult::responseWithDic(const platform::Value& dic) {
  RegisterResult r;
  r.code = textOf(dic, "z");
  r.userName = textOf(dic, "b");
  r.userPwd = textOf(dic, "c");
  r.mesage = textOf(dic, "d");
  return r;
}

}  // namespace channel
