/*
 * Assembles a call in one pass: the body first, then the headers that depend on it. The
 * operation's constructor calls this, so the entity tag is looked up when the call is built, not
 * when it is sent.
 */
#include "device/rpc/GWRpcRequestEnvelope.h"

#include "device/rpc/GWJsonEncoder.h"
#include "device/rpc/GWRpcMethod.h"
#include "device/rpc/GWURLCache.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UUID.h"

namespace device {

namespace {

std::string lowerUUID() { return platform::toLower(platform::makeUUIDString()); }

}  // namespace

platform::HttpRequest GWRpcRequestEnvelope::requestWithURL(const std::string& url, const GWRpcMethod& method,
                                                           const std::optional<GWValue::List>& params,
                                                           double timeout) {
  platform::HttpRequest request("POST", url);
  request.timeout = platform::seconds(timeout);
  // Must come before the headers: Content-Length counts these bytes and the cache lookup hashes
  // them.
  request.body = buildRequestDataWithMethod(method, params);
  request.headers.set("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
  request.headers.set("uuid", lowerUUID());
  request.headers.set("Connection", "Keep-Alive");
  request.headers.set("Content-Length", std::to_string(request.body.size()));
  if (auto tag = GWURLCache::sharedCache().ETagForRequest(request)) request.headers.set("If-None-Match", *tag);
  return request;
}

platform::Bytes GWRpcRequestEnvelope::buildRequestDataWithMethod(const GWRpcMethod& method,
                                                                 const std::optional<GWValue::List>& params) {
  std::string json;
  if (params) json = GWJsonEncoder::encoder().encodeObject(GWValue(*params));
  std::string body = "operationType=" + method.operationType + "&requestData=";
  // Escaping keeps an '&' or '=' inside a parameter from splitting the form field. No list gives
  // requestData=[], while an empty list, encoded as [], gives requestData=%5B%5D.
  body += json.empty() ? "[]" : platform::percentEncode(json, platform::PercentEncodeSet::Unreserved);
  return platform::toBytes(body);
}

}  // namespace device
