/*
 * Builds the gateway's replies as JSON envelopes or raw bodies. Both envelope makers end in raw()
 * with its default status, so a failure also travels as HTTP 200 and shows only in the body's
 * "resultStatus".
 */
#include "sim/gateway/GatewayReply.h"

#include "platform/security/crypto.h"

namespace sim {

// The double quotes belong to the tag, so a comparison with "If-None-Match" has to include them.
std::string gatewayEntityTag(std::string_view body) { return "\"" + platform::Crypto::md5Hex(body) + "\""; }

GatewayReply GatewayReply::success(const platform::Value& result) {
  platform::Value envelope{{"resultStatus", GatewayStatus::Success}};
  if (!result.isNone()) envelope.set("result", result);
  return raw(envelope.toJSON());
}

GatewayReply GatewayReply::failure(int resultStatus, std::string_view memo, std::string_view tips) {
  platform::Value envelope{{"resultStatus", resultStatus}};
  if (!memo.empty()) envelope.set("memo", memo);
  if (!tips.empty()) envelope.set("tips", tips);
  return raw(envelope.toJSON());
}

GatewayReply GatewayReply::raw(std::string body, int status) {
  GatewayReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

}  // namespace sim
