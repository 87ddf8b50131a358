/*
 * Forwards each call to the security manager and keeps no state of its own, so ordering and
 * locking are the manager's concern.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSSecureSdk.h"

namespace device {

void ASSSecureSdk::initToken(std::int32_t envMode, const platform::Value& parameters, TokenCallback callback) {
  ASSSecurityManager::sharedInstance().init(envMode, parameters, std::move(callback));
}

// This form carries an ovdid but no user id, which the task then reports as ""; the dictionary
// form carries a user id instead.
void ASSSecureSdk::initToken(std::int32_t envMode, const std::optional<std::string>& ovdid,
                             const std::optional<std::string>& tid, TokenCallback callback) {
  ASSSecurityManager::sharedInstance().init(envMode, ovdid, tid, std::move(callback));
}

ASSTokenResult ASSSecureSdk::getTokenResult() { return ASSSecurityManager::sharedInstance().getTokenResult(); }

// A static member of the manager, so unlike the other calls here it neither creates the manager
// nor loads its stored state.
std::string ASSSecureSdk::getOvdid() { return ASSSecurityManager::getOvdid(); }

void ASSSecureSdk::saveTrustData(const std::optional<std::string>& trust) {
  ASSSecurityManager::sharedInstance().saveTrustData(trust);
}

std::optional<std::string> ASSSecureSdk::loadTrustData() { return ASSSecurityManager::sharedInstance().loadTrustData(); }

}  // namespace device
