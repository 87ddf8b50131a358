#include "channel/pay/model/WeiXinInfo.h"

namespace channel {

WeiXinInfo WeiXinInfo::responseWithDic(const platform::Value& dic) {
  WeiXinInfo r;
  // Reading into anything but an object gives none, so a missing or odd "data" leaves these empty.
  const platform::Value& data = dic["data"];
  r.appid = textOf(data, "appid");
  r.noncestr = textOf(data, "noncestr");
  r.package = textOf(data, "package");
  r.partnerid = textOf(data, "partnerid");
  r.prepayid = textOf(data, "prepayid");
  r.sign = textOf(data, "sign");
  r.timestamp = data["timestamp"].description();
  return r;
}

}  // namespace channel
