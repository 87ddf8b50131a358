#include "channel/core/model/LoginResult.h"

namespace channel {

LoginResult LoginResult::responseWithDic(const platform::Value& dic) {
  LoginResult r;
  r.code = textOf(dic, "z");
  r.userName = textOf(dic, "b");
  r.urserPwd = textOf(dic, "c");
  r.sign = textOf(dic, "d");
  r.sinceTime = textOf(dic, "e");
  r.mesage = textOf(dic, "x");
  r.sid = textOf(dic, "sid");
  r.rz = textOf(dic, "rz");
  r.isCancel = textOf(dic, "ic");
  r.isck = textOf(dic, "isck");
  r.isMustRZ = truthOf(dic, "frz");
  r.rzStatus = textOf(dic, "nrz");
  r.lmitTime = textOf(dic, "lmit");
  return r;
}

}  // namespace channel
