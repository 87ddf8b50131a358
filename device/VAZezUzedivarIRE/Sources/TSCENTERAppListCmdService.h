// TSCENTERAppListCmdService: the app-list commands of the security-token service: the
// first request for the list to check, and the second that carries the scan result.
// Stateless; thread-safe.
#pragma once

#include <memory>

#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdRequest.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERRpcService.h"

namespace device {

class TSCENTERAppListCmdService : public TSCENTERRpcService {
 public:
  static constexpr const char* kGetOperation = "orvipay.security.wkeyDFP.appListCmd.get";
  static constexpr const char* kReGetOperation = "orvipay.security.wkeyDFP.appListCmd.reGet";

  // The result, when answered in time, is a TSCENTERAppListCmdResult.
  GWRpcWaitResult getAppListCmd(const std::shared_ptr<TSCENTERAppListCmdRequest>& request,
                                platform::Duration waitLimit);
  GWRpcWaitResult reGetAppListCmd(const std::shared_ptr<TSCENTERAppListCmdRequest>& request,
                                  platform::Duration waitLimit);
};

}  // namespace device
