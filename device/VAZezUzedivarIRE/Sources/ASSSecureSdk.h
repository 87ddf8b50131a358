// ASSSecureSdk: the security module's entry for the payment SDK: queue a token task,
// read the current token result at once, the device identifier and the caller's trust
// text. Every call goes to the process's ASSSecurityManager (created on first use).
// Class operations only; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "device/VAZezUzedivarIRE/Sources/ASSSecurityManager.h"
#include "device/VAZezUzedivarIRE/Sources/ASSTokenResult.h"
#include "platform/foundation/Value.h"

namespace device {

class ASSSecureSdk {
 public:
  using TokenCallback = ASSSecurityManager::TokenCallback;

  // Returns at once; the callback (may be empty) runs later on the module's task queue.
  // `parameters` may hold "tid" and "userid" (text).
  static void initToken(std::int32_t envMode, const platform::Value& parameters, TokenCallback callback);
  static void initToken(std::int32_t envMode, const std::optional<std::string>& ovdid,
                        const std::optional<std::string>& tid, TokenCallback callback);
  // The state as it stands, without waiting for queued tasks.
  static ASSTokenResult getTokenResult();
  static std::string getOvdid();
  static void saveTrustData(const std::optional<std::string>& trust);
  static std::optional<std::string> loadTrustData();
};

}  // namespace device
