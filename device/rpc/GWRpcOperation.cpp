/*
 * Turns a finished transfer into the call's outcome, a decoded object or a coded error. The
 * constructor builds the request, the base class sends it, and didFinish passes the reply through
 * the cache and then the decoder. The accessors take the same recursive lock as didFinish, so
 * another thread sees its work before or after, never halfway.
 */
#include "device/rpc/GWRpcOperation.h"

#include <exception>

#include "device/rpc/GWJsonDecoder.h"
#include "device/rpc/GWJsonException.h"
#include "device/rpc/GWRpcRequestEnvelope.h"
#include "device/rpc/GWURLCache.h"
#include "platform/foundation/Log.h"

namespace device {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

}  // namespace

// The base is initialised before the members, so the envelope reads the arguments before they are
// moved from.
GWRpcOperation::GWRpcOperation(std::string url, GWRpcMethod method, std::optional<GWValue::List> params,
                               double timeout)
    : GWRpcBaseOperation(GWRpcRequestEnvelope::requestWithURL(url, method, params, timeout)),
      url_(std::move(url)),
      method_(std::move(method)),
      params_(std::move(params)) {}

GWValue GWRpcOperation::resultObject() const {
  Guard lock(mutex());
  return resultObject_;
}

double GWRpcOperation::startTime() const {
  Guard lock(mutex());
  return startTime_;
}

void GWRpcOperation::setStartTime(double time) {
  Guard lock(mutex());
  startTime_ = time;
}

platform::Value GWRpcOperation::userInfo() const {
  Guard lock(mutex());
  return userInfo_;
}

void GWRpcOperation::setUserInfo(platform::Value info) {
  Guard lock(mutex());
  userInfo_ = std::move(info);
}

// Start time, user info and result are not carried over.
std::shared_ptr<GWRpcOperation> GWRpcOperation::copy() const { return make(url_, method_, params_); }

void GWRpcOperation::didFinish() {
  Guard lock(mutex());
  std::optional<GWRpcError> transportError = error();
  auto reply = response();
  if (!transportError && reply) {
    GWURLCache& cache = GWURLCache::sharedCache();
    // The 304 swap comes before decoding, so the result is read from the cached body. With nothing
    // cached, the operation is left without a reply.
    if (reply->status != 304)
      cache.storeCachedResponse(*reply, request());
    else
      replaceResponse(cache.cachedResponseForRequest(request()));
  }
  if (!transportError) {
    auto result = resultJSON();
    if (result && !result->isNone()) {
      try {
        resultObject_ = GWJsonDecoder::decoder().decodeWithClassName(method_.returnType, method_.elementClass, *result);
      } catch (const std::exception& e) {
        setError(GWRpcError::make(3, e.what(), "反序列化对象出错"));
      }
    }
  } else {
    // The old error is kept as the cause, since setError replaces it. A time-out ends as code 0, a
    // cancel as code 4.
    auto cause = std::make_shared<const GWRpcError>(*transportError);
    if (transportError->code == GWRpcError::kCancelledCode)
      setError(GWRpcError::make(4, "网络已取消", "网络已取消", cause));
    else
      setError(GWRpcError::make(0, "网络无法连接", "网络无法连接", cause));
  }
  // Read again, since decoding may have set an error after the transport succeeded.
  if (error()) logFailure();
  GWRpcBaseOperation::didFinish();
}

void GWRpcOperation::logFailure() {
  // Needs an error to be set; didFinish checks for one under the lock it still holds.
  GWRpcError failure = *error();
  platform::log("GWRpc", "operationType=" + method_.operationType + "\nerror.code=" + std::to_string(failure.code) +
                             "\nerror.userInfo=" + failure.userInfoDescription() +
                             "\nresponseData=" + platform::toString(responseData()));
}

}  // namespace device
