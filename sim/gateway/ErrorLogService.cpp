/*
 * Unpacks uploaded error logs and keeps those that decode, in the order they are stored. A first
 * parameter that is missing or not a text is refused by the gateway envelope itself, while a text
 * that fails to decode gets a successful envelope around a refusing result. Decoding shares no
 * state and runs before the mutex is taken, so the lock covers only the list.
 */
#include "sim/gateway/ErrorLogService.h"

#include <algorithm>

#include "platform/foundation/Base64.h"
#include "platform/security/Gzip.h"

namespace sim {

namespace {
constexpr std::string_view kPrefix = "gzip";
}  // namespace

std::optional<ErrorLogUpload> ErrorLogService::decodePayload(std::string_view payload) {
  auto packed = platform::base64Decode(payload, platform::Base64Variant::WebSafe);
  // The size test must come before std::equal, which would read past the end of a shorter payload.
  if (!packed || packed->size() < kPrefix.size() || !std::equal(kPrefix.begin(), kPrefix.end(), packed->begin()))
    return std::nullopt;
  auto json = platform::Gzip::inflate(platform::ByteView(packed->data() + kPrefix.size(), packed->size() - kPrefix.size()),
                                      platform::Gzip::Format::Gzip);
  if (!json) return std::nullopt;
  auto message = platform::Value::fromJSON(platform::toString(*json));
  if (!message || !message->isDictionary() || !(*message)["error"].isString()) return std::nullopt;
  ErrorLogUpload upload;
  upload.error = *(*message)["error"].string();
  upload.type = (*message)["type"].stringValue();
  upload.payload = std::string(payload);
  return upload;
}

GatewayReply ErrorLogService::collect(const GatewayCall& call) {
  if (auto refusal = call.refuseUnlessFirstParamIs(platform::Value::Type::String)) return *refusal;
  auto upload = decodePayload(*call.firstParam().string());
  if (!upload) return GatewayReply::success(kRefused);
  upload->time = call.request.time;
  std::lock_guard<std::mutex> lock(mutex_);
  uploads_.push_back(std::move(*upload));
  return GatewayReply::success(kAccepted);
}

std::vector<ErrorLogUpload> ErrorLogService::uploads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The copy is made under the lock, so the caller can walk it while collect() appends.
  return uploads_;
}

}  // namespace sim
