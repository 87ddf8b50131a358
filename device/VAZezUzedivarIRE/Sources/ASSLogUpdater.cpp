#include "device/VAZezUzedivarIRE/Sources/ASSLogUpdater.h"

#include "device/VAZezUzedivarIRE/Sources/TSCENTERBugTrackMessageService.h"

namespace device {

bool ASSLogUpdater::updateLog(const std::string& payload) {
  ASSRPCUpdater::installConfig(TSCENTERBugTrackMessageService::kCollectOperation, false, false);
  GWRpcWaitResult waited = TSCENTERBugTrackMessageService().logCollect(payload, waitLimit_);
  // The result decodes as it came; a JSON object or a near miss is no confirmation.
  const std::string* text = waited.result.text();
  return waited.answered && !waited.failure && text && *text == kSuccessText;
}

}  // namespace device
