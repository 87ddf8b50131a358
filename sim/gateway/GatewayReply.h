// GatewayReply: one answer of the simulated mobile gateway before it goes on the wire:
// the gateway's JSON envelope ("resultStatus", "result", "memo", "tips") or any raw
// body a test wants the client to meet. Also the gateway's status codes and the entity
// tag of a reply body. Plain data, safe to copy across threads.
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "sim/harness/SimExchange.h"

namespace sim {

// "resultStatus" values. Only 1000 is named by the client; the refusals are this
// gateway's own choice, in the range gateways of this kind use for bad requests.
struct GatewayStatus {
  static constexpr int Success = 1000;
  static constexpr int UnknownOperation = 3000;  // no service for the operation type
  static constexpr int MissingParameter = 3001;  // a form field or the request object is absent
  static constexpr int MalformedRequest = 3002;  // undecodable body, requestData or request object
};

// The quoted lower-case MD5 hex of the body: what the client keys its cache on.
std::string gatewayEntityTag(std::string_view body);

struct GatewayReply {
  int status = 200;
  std::string body;
  SimFields headers;
  // Stamps a 200 reply that has a body with its entity tag, and answers 304 without a body when the
  // request's "If-None-Match" already names that tag.
  bool entityTag = true;

  // {"resultStatus":1000,"result":result}; a none result leaves "result" out.
  static GatewayReply success(const platform::Value& result);
  // {"resultStatus":status,"memo":memo,"tips":tips}; empty texts are left out.
  static GatewayReply failure(int resultStatus, std::string_view memo, std::string_view tips = {});
  // Exactly these bytes: a non-object top level, malformed JSON, an empty body.
  static GatewayReply raw(std::string body, int status = 200);
};

}  // namespace sim
