#include "channel/pay/model/NotifyServer.h"

namespace channel {

NotifyServer NotifyServer::responseWithDic(const platform::Value& dic) {
  NotifyServer r;
  r.code = textOf(dic, "z");
  r.messge = textOf(dic, "b");
  r.url = textOf(dic, "c");
  return r;
}

}  // namespace channel
