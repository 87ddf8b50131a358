/*
 * Derives the reply object and then its result from a finished request, on demand. resultJSON
 * builds on responseJSON, which parses the raw reply text, and a failure at either step goes into
 * the operation's error. Both hold the operation's lock throughout, which must be recursive
 * because one calls the other.
 */
#include "device/rpc/GWRpcBaseOperation.h"

#include <variant>

#include "device/rpc/GWRpcResponseEnvelope.h"

namespace device {

std::optional<platform::Value> GWRpcBaseOperation::responseJSON() {
  std::lock_guard<std::recursive_mutex> lock(mutex());
  // A stored reply is returned even when an error is set; the error only stops a new parse.
  if (responseJSON_ || error()) return responseJSON_;
  auto reply = response();
  auto parsed = GWRpcResponseEnvelope::parseResponse(reply ? &*reply : nullptr, responseString());
  if (auto* failure = std::get_if<GWRpcError>(&parsed))
    setError(std::move(*failure));
  else
    responseJSON_ = std::move(std::get<platform::Value>(parsed));
  return responseJSON_;
}

void GWRpcBaseOperation::setResponseJSON(std::optional<platform::Value> json) {
  std::lock_guard<std::recursive_mutex> lock(mutex());
  responseJSON_ = std::move(json);
  resultJSON_.reset();
}

std::optional<platform::Value> GWRpcBaseOperation::resultJSON() {
  std::lock_guard<std::recursive_mutex> lock(mutex());
  if (resultJSON_) return resultJSON_;
  auto reply = responseJSON();
  if (!reply) return std::nullopt;
  auto result = GWRpcResponseEnvelope::resultOf(*reply);
  // A failure leaves resultJSON_ empty, so the next call checks the reply again.
  if (auto* failure = std::get_if<GWRpcError>(&result))
    setError(std::move(*failure));
  else
    resultJSON_ = std::move(std::get<platform::Value>(result));
  return resultJSON_;
}

}  // namespace device
