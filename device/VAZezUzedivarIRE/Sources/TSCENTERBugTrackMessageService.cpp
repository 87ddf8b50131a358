/*
 * Sends the payload as the single text parameter and asks for the reply as plain text instead of a
 * model class.
 */
#include "device/VAZezUzedivarIRE/Sources/TSCENTERBugTrackMessageService.h"

#include "device/rpc/GWClass.h"

namespace device {

GWRpcWaitResult TSCENTERBugTrackMessageService::logCollect(const std::string& payload,
                                                           platform::Duration waitLimit) {
  return call(kCollectOperation, GWClass::textClass(), GWValue(payload), waitLimit);
}

}  // namespace device
