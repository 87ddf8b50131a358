#include "channel/pay/model/PayWay.h"

namespace channel {

PayWay PayWay::responseWithDic(const platform::Value& dic) {
  PayWay r;
  r.code = textOf(dic, "code");
  r.mesage = textOf(dic, "msg");
  const platform::Value& data = dic["data"];
  if (!data.isArray()) return r;
  for (const platform::Value& element : data.asArray()) {
    if (!element.isDictionary()) continue;
    PayWay way;
    way.code = textOf(element, "z");
    way.mesage = textOf(element, "b");
    r.data.push_back(std::move(way));
  }
  return r;
}

}  // namespace channel
