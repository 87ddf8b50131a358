/*
 * Assembles an error value from a code and two optional texts.
 */
#include "device/rpc/GWRpcUtils.h"

namespace device {

GWRpcError GWRpcUtils::errorWithCode(std::int64_t code, std::optional<std::string> reason,
                                     std::optional<std::string> description) {
  GWRpcError e;
  e.code = static_cast<std::int32_t>(code);
  // Presence counts, not content: an empty reason is still stored and lets the description
  // through.
  if (reason) {
    e.userInfo.set(GWRpcError::kFailureReasonKey, *reason);
    if (description) e.userInfo.set(GWRpcError::kDescriptionKey, *description);
  }
  return e;
}

}  // namespace device
