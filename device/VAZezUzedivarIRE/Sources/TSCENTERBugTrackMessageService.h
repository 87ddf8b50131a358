// TSCENTERBugTrackMessageService: the error-log upload of the security-token service.
// Stateless; thread-safe.
#pragma once

#include <string>

#include "device/VAZezUzedivarIRE/Sources/TSCENTERRpcService.h"

namespace device {

class TSCENTERBugTrackMessageService : public TSCENTERRpcService {
 public:
  static constexpr const char* kCollectOperation = "orvipay.security.errorLog.collect";

  // The result, when answered in time, is the service's "result" value as it came
  // (expected: a JSON text).
  GWRpcWaitResult logCollect(const std::string& payload, platform::Duration waitLimit);
};

}  // namespace device
