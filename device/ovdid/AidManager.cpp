/*
 * Hands out an aid from storage while it is fresh and otherwise asks an AidRequester for one. Both
 * entry points reject empty arguments, then test the stored aid's age and text. One returns the
 * result, the other reports it to a delegate.
 */
#include "device/ovdid/AidManager.h"

#include "device/ovdid/AidProtocolDelegate.h"
#include "device/ovdid/AidRequester.h"
#include "device/ovdid/AidStorage.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Process.h"

namespace device {

namespace {

constexpr double kSecondsPerDay = 86400;
constexpr int kFreshDays = 1;

bool anyEmpty(const std::string& appName, const std::string& token, const std::string& ovdid) {
  return appName.empty() || token.empty() || ovdid.empty();
}

}  // namespace

AidManager& AidManager::instance() { return platform::Process::current().singleton<AidManager>(); }

std::string AidManager::value(const std::string& appName, const std::string& token, const std::string& ovdid) {
  if (anyEmpty(appName, token, ovdid)) return "";
  // Looked up by app name alone, so a fresh aid is returned whatever token and ovdid are passed.
  std::string stored = AidStorage::aidValue(appName);
  // Both tests are needed: a recent time with an empty aid must still lead to a request.
  if (isUpToDate(AidStorage::aidGenTime(appName), kFreshDays) && !stored.empty()) return stored;
  return std::make_shared<AidRequester>()->postRest(appName, token, ovdid, stored);
}

void AidManager::requestAid(const std::string& appName, const std::string& token, const std::string& ovdid,
                            const std::shared_ptr<AidProtocolDelegate>& delegate) {
  if (anyEmpty(appName, token, ovdid) || !delegate) return;
  std::string stored = AidStorage::aidValue(appName);
  if (isUpToDate(AidStorage::aidGenTime(appName), kFreshDays) && !stored.empty()) {
    // Runs on the caller's thread, before requestAid returns.
    delegate->onAidEventChanged(AidProtocolDelegate::kAidAvailable, stored);
    return;
  }
  // The old aid goes along so that it can be reported with the events.
  std::make_shared<AidRequester>()->postRestAsync(appName, token, ovdid, stored, delegate);
}

bool AidManager::isUpToDate(double time, int diffDay) {
  double now = platform::secondsSince1970(platform::currentClock().now());
  // The division keeps fractions. With diffDay 1, an age of 86399 seconds is fresh and 86400 is
  // not.
  return (now - time) / kSecondsPerDay < diffDay;
}

}  // namespace device
