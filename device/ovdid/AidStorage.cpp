/*
 * Keeps two user-defaults entries for each application name, the aid and the time it was stored,
 * under keys made of a fixed prefix and the name. Setting and cleaning both go through store(), so
 * the two entries are written together; the readers fetch one each.
 */
#include "device/ovdid/AidStorage.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/UserDefaults.h"

namespace device {

namespace {

std::string aidKey(const std::string& appName) { return std::string(AidStorage::kAidKeyPrefix) + appName; }
std::string timeKey(const std::string& appName) { return std::string(AidStorage::kTimeKeyPrefix) + appName; }

void store(const std::string& aid, double time, const std::string& appName) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObject(platform::Value(aid), aidKey(appName));
  defaults.setObject(platform::Value(time), timeKey(appName));
  defaults.synchronize();
}

}  // namespace

void AidStorage::setAid(const std::string& aid, const std::string& appName) {
  store(aid, platform::secondsSince1970(platform::currentClock().now()), appName);
}

std::string AidStorage::aidValue(const std::string& appName) {
  return platform::UserDefaults::standardUserDefaults().stringForKey(aidKey(appName)).value_or("");
}

double AidStorage::aidGenTime(const std::string& appName) {
  return platform::UserDefaults::standardUserDefaults().doubleForKey(timeKey(appName));
}

// Overwrites instead of removing: afterwards the readers give "" and 0, just as for a name that
// was never stored.
void AidStorage::cleanAid(const std::string& appName) { store("", 0, appName); }

}  // namespace device
