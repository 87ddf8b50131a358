// GatewayCall: one POST to the gateway path as the simulator understood it: the
// request as received, the form body after inflating a gzip body, the operation type,
// the decoded "requestData" and its parameter list, and the reply that went back.
// decode() reads the body the way the client writes it: "operationType=" with the
// operation type as it is, then "&requestData=" with the parameter list as
// percent-encoded JSON (a bare "[]" when empty), gzip-compressed when the request
// says "Content-Encoding: gzip". Plain data, safe to copy across threads.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "sim/gateway/GatewayReply.h"
#include "sim/harness/SimExchange.h"

namespace sim {

struct GatewayCall {
  SimRequest request;  // as received: headers and the raw (possibly compressed) body
  bool gzipped = false;
  std::string form;             // the body after inflating
  std::string operationType;    // "" when the form has none
  std::optional<std::string> requestData;  // the JSON text, escapes decoded
  platform::Value params;       // the parameter list; none when it did not decode
  // Why the call could not be decoded: a gateway refusal, or none for a good call.
  std::optional<GatewayReply> refusal;
  SimResponse reply;            // what the gateway answered (a 304 included)

  static GatewayCall decode(const SimRequest& request);

  // The first parameter, for services that take one request object or text: a
  // refusal when it is missing or null (MissingParameter) or of another type
  // (MalformedRequest), else none.
  std::optional<GatewayReply> refuseUnlessFirstParamIs(platform::Value::Type type) const;
  const platform::Value& firstParam() const { return params[0]; }
};

}  // namespace sim
