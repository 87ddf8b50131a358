#include "channel/core/model/GetNotice.h"

namespace channel {

GetNotice GetNotice::responseWithDic(const platform::Value& dic) {
  GetNotice r;
  r.code = textOf(dic, "code");
  r.mesage = textOf(dic, "msg");
  // Reading into anything but an object gives none, so a missing or odd "data" leaves these empty.
  const platform::Value& data = dic["data"];
  r.content = textOf(data, "content");
  r.status = data["status"].description();
  r.noticeId = textOf(data, "id");
  return r;
}

}  // namespace channel
