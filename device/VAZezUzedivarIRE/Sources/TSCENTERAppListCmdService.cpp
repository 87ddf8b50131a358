/*
 * Sends both app-list commands through the shared call with the same request and result types, so
 * the operation name alone tells them apart.
 */
#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdService.h"

#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdResult.h"

namespace device {

GWRpcWaitResult TSCENTERAppListCmdService::getAppListCmd(const std::shared_ptr<TSCENTERAppListCmdRequest>& request,
                                                         platform::Duration waitLimit) {
  return call(kGetOperation, TSCENTERAppListCmdResult::gwClass(), GWValue(request), waitLimit);
}

GWRpcWaitResult TSCENTERAppListCmdService::reGetAppListCmd(const std::shared_ptr<TSCENTERAppListCmdRequest>& request,
                                                           platform::Duration waitLimit) {
  // Nothing here fills applist; the caller sets it on the request before this second command.
  return call(kReGetOperation, TSCENTERAppListCmdResult::gwClass(), GWValue(request), waitLimit);
}

}  // namespace device
