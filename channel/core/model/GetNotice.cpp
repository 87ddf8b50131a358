#include "channel/core/model/GetNotice.h"

namespace channel {

GetNotice GetNotice::responseWithDic(const platform::Value& dic) {
  GetNotice r;
  r.code = WCReplyEnvelope::textOrEmpty(dic, "code");
  r.mesage = WCReplyEnvelope::textOrEmpty(dic, "msg");
  // Reading into anything but an object gives none, so a missing or odd "data" leaves these empty.
  const platform::Value& data = dic["data"];
  r.content = WCReplyEnvelope::textOrEmpty(data, "content");
  r.status = data["status"].description();
  r.noticeId = WCReplyEnvelope::textOrEmpty(data, "id");
  return r;
}

}  // namespace channel
