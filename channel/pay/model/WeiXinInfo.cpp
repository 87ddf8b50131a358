#include "channel/pay/model/WeiXinInfo.h"

namespace channel {

WeiXinInfo WeiXinInfo::responseWithDic(const platform::Value& dic) {
  WeiXinInfo r;
  // Reading into anything but an object gives none, so a missing or odd "data" leaves these empty.
  const platform::Value& data = dic["data"];
  r.appid = WCReplyEnvelope::textOrEmpty(data, "appid");
  r.noncestr = WCReplyEnvelope::textOrEmpty(data, "noncestr");
  r.package = WCReplyEnvelope::textOrEmpty(data, "package");
  r.partnerid = WCReplyEnvelope::textOrEmpty(data, "partnerid");
  r.prepayid = WCReplyEnvelope::textOrEmpty(data, "prepayid");
  r.sign = WCReplyEnvelope::textOrEmpty(data, "sign");
  r.timestamp = data["timestamp"].description();
  return r;
}

}  // namespace channel
