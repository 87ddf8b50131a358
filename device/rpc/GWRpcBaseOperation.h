// GWRpcBaseOperation: a request operation that reads its reply as a gateway envelope. The
// parsed reply and its "result" are computed on first read and kept; computing them sets the
// operation's error when the reply is not a successful envelope (see GWRpcResponseEnvelope).
// Thread-safe (the operation's lock).
#pragma once

#include <optional>

#include "device/rpc/GWURLRequestOperation.h"
#include "platform/foundation/Value.h"

namespace device {

class GWRpcBaseOperation : public GWURLRequestOperation {
 public:
  using GWURLRequestOperation::GWURLRequestOperation;

  // The whole reply object; nothing once an error is set.
  std::optional<platform::Value> responseJSON();
  // Setting it drops the computed result.
  void setResponseJSON(std::optional<platform::Value> json);
  // The reply's "result" when its "resultStatus" is 1000 (none when the reply has none).
  std::optional<platform::Value> resultJSON();

 private:
  std::optional<platform::Value> responseJSON_;
  std::optional<platform::Value> resultJSON_;
};

}  // namespace device
