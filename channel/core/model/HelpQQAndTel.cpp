#include "channel/core/model/HelpQQAndTel.h"

namespace channel {

HelpQQAndTel HelpQQAndTel::responseWithDic(const platform::Value& dic) {
  HelpQQAndTel r;
  const platform::Value& data = dic["data"];
  if (!data.isDictionary()) return r;
  r.TEL = textOf(data, "z");
  r.QQ = textOf(data, "b");
  r.ttbRate = textOf(data, "c");
  r.mesage = textOf(data, "d");
  r.libaoShow = textOf(data, "e");
  return r;
}

}  // namespace channel
