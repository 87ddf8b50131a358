/*
 * Reads a pay page answer; "c" is the page here, while QuickPay takes its message from that key.
 */
#include "channel/pay/model/NotifyServer.h"

namespace channel {

NotifyServer NotifyServer::responseWithDic(const platform::Value& dic) {
  NotifyServer r;
  r.code = WCReplyEnvelope::textOrEmpty(dic, "z");
  r.messge = WCReplyEnvelope::textOrEmpty(dic, "b");
  r.url = WCReplyEnvelope::textOrEmpty(dic, "c");
  return r;
}

}  // namespace channel
