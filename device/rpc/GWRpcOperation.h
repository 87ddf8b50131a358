// GWRpcOperation: one gateway call: the request envelope for a method and its parameters,
// sent by the request operation, and on completion either a decoded result object or a
// "GWRpcErrorDomain" error:
//   0 HTTP status other than 200, or a transport failure ("网络无法连接", cause attached)
//   1 no reply body    2 not a JSON object    3 the result does not decode
//   4 cancelled ("网络已取消")    otherwise the reply's "resultStatus".
// Replies carrying a matching "ETag" are cached; a 304 is answered from that cache. Built
// once, run once: copy() makes a fresh one to send the same call again. Must be owned by a
// std::shared_ptr. Thread-safe (the operation's lock).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "device/rpc/GWRpcBaseOperation.h"
#include "device/rpc/GWRpcMethod.h"
#include "device/rpc/GWRpcRequestEnvelope.h"
#include "device/rpc/GWValue.h"
#include "platform/foundation/Value.h"

namespace device {

class GWRpcOperation : public GWRpcBaseOperation {
 public:
  GWRpcOperation(std::string url, GWRpcMethod method, std::optional<GWValue::List> params,
                 double timeout = GWRpcRequestEnvelope::kDefaultTimeout);
  static std::shared_ptr<GWRpcOperation> make(std::string url, GWRpcMethod method,
                                              std::optional<GWValue::List> params, double timeout = GWRpcRequestEnvelope::kDefaultTimeout) {
    return std::make_shared<GWRpcOperation>(std::move(url), std::move(method), std::move(params), timeout);
  }

  const std::string& url() const { return url_; }
  const GWRpcMethod& method() const { return method_; }
  const std::optional<GWValue::List>& params() const { return params_; }
  // Missing until a successful reply has been decoded, and when the result was empty.
  GWValue resultObject() const;
  // Absolute time (seconds since 1970) at which the client sent it; 0 when not set.
  double startTime() const;
  void setStartTime(double time);
  // Carried for the caller.
  platform::Value userInfo() const;
  void setUserInfo(platform::Value info);

  // The same call built again: new "uuid", 10 s time-out, flags at their defaults.
  std::shared_ptr<GWRpcOperation> copy() const;

 protected:
  void didFinish() override;

 private:
  void logFailure();

  const std::string url_;
  const GWRpcMethod method_;
  const std::optional<GWValue::List> params_;
  GWValue resultObject_;
  double startTime_ = 0;
  platform::Value userInfo_ = platform::Value::dictionary();
};

}  // namespace device
