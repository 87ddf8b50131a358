// GWRpcConfig: how a gateway call is made: which gateway, whether to compress the request
// body, the activity-indicator flag and the time-out of asynchronous calls. A configuration
// with an operation type applies to that operation only. Configurations are shared by
// reference once stored: a later change is seen by later calls, so make changes before
// storing, or at least not while a call is reading it (plain data, not synchronised).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace device {

struct GWRpcConfig {
  bool networkActivityIndicatorVisible = true;
  bool requestGZip = false;
  std::optional<std::string> gatewayURL;
  std::string operationType;
  double timeout = 10.0;  // seconds; asynchronous calls only
  platform::Value userInfo = platform::Value::dictionary();  // carried, never read

  std::shared_ptr<GWRpcConfig> copy() const { return std::make_shared<GWRpcConfig>(*this); }
};

using GWRpcConfigPtr = std::shared_ptr<GWRpcConfig>;

}  // namespace device
