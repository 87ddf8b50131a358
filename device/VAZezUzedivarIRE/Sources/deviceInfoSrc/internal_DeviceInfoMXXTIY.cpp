/*
 * Reads device, bundle and user-default facts from the platform and shapes them into the text,
 * numbers, optionals and Values that the facade returns. Most getters ask DeviceInfo::current()
 * for one fact and convert it. The sysctl getters share two helpers near the end, which replace a
 * failed lookup by "" or 0. Missing facts are mapped to a default here, but exceptions are left to
 * the facade.
 */
#include "device/VAZezUzedivarIRE/Sources/deviceInfoSrc/internal_DeviceInfoMXXTIY.h"

#include <cstdio>

#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"

namespace device {

using platform::DeviceInfo;
using platform::Value;

namespace {

// Rounds instead of cutting off: 374.6 gives "375". snprintf bounds the text to the buffer and
// ends it with a zero, so a number of more than 63 characters would be cut short.
std::string wholeNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

// Battery facts are only reported while monitoring is on, so a read switches it on and off again.
template <class Read>
auto withBatteryMonitoring(Read read) {
  DeviceInfo& device = DeviceInfo::current();
  device.setBatteryMonitoringEnabled(true);
  // The value is held in a local so that the read is finished before monitoring is switched off.
  // Plain auto also drops a reference, so the result is a copy.
  auto value = read(device);
  device.setBatteryMonitoringEnabled(false);
  return value;
}

}  // namespace

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888220170518L() {
  return DeviceInfo::current().systemVersion();
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888320170518L() {
  return DeviceInfo::current().systemName();
}

// The bundle's Info.plist names the app; a bundle without one is the app the process runs.
std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888420170518L() {
  // value_or evaluates its argument first, so the process's id is fetched on every call, even when
  // the bundle has its own.
  return platform::Bundle::mainBundle().bundleIdentifier().value_or(platform::Process::current().bundleId());
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888520170518L() {
  // One copy of the screen facts feeds both numbers, so they belong to the same reading. A screen
  // of 375 by 667 gives "375*667".
  platform::ScreenFacts screen = DeviceInfo::current().screen();
  return wholeNumber(screen.width) + "*" + wholeNumber(screen.height);
}

std::string internal_DeviceInfoMXXTIY::carrierName() {
  auto carrier = DeviceInfo::current().carrier();
  // Only a missing carrier gives "WiFi"; a carrier with an empty name gives "". No network
  // connection is examined here.
  return carrier ? carrier->name : "WiFi";
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888920170518L() {
  return DeviceInfo::current().name();
}

std::optional<std::string> internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881020170518L() {
  std::string vendorId = DeviceInfo::current().identifierForVendor();
  // The platform's empty text becomes none, so a caller need not test for both.
  if (vendorId.empty()) return std::nullopt;
  return vendorId;
}

std::string internal_DeviceInfoMXXTIY::internal_getAdvIdDisabled() {
  // Passes on whatever the platform answers; no check or switch is applied here, whatever the name
  // suggests.
  return DeviceInfo::current().advertisingIdentifier();
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881220170518L() {
  // The helper turns a failed lookup into "", so this getter has no error path of its own.
  return _16923bf24c2b4257b579fcc6bffd08884520170518L("hw.machine");
}

std::int64_t internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881320170518L() {
  return _16923bf24c2b4257b579fcc6bffd08884620170518L(DeviceInfo::kHwCpuFreq);
}

std::int64_t internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881420170518L() {
  // A failed lookup gives 0 processors, so check for 0 before dividing by this count.
  return _16923bf24c2b4257b579fcc6bffd08884620170518L(DeviceInfo::kHwNcpu);
}

Value internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881520170518L() {
  auto disk = DeviceInfo::current().fileSystemSpace();
  // An empty Value marks an unknown volume and keeps it apart from a real size. The cast fixes the
  // integer type that Value is built from.
  return disk ? Value(static_cast<unsigned long long>(disk->totalBytes)) : Value();
}

Value internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881620170518L() {
  auto disk = DeviceInfo::current().fileSystemSpace();
  // A full volume gives the number 0, an unknown one an empty Value.
  return disk ? Value(static_cast<unsigned long long>(disk->freeBytes)) : Value();
}

float internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881720170518L() {
  return withBatteryMonitoring([](DeviceInfo& device) { return device.batteryLevel(); });
}

int internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881820170518L() {
  // The cast hands out the enum's number, so callers depend on the numbering of the platform's
  // battery states.
  return withBatteryMonitoring([](DeviceInfo& device) { return static_cast<int>(device.batteryState()); });
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881920170518L() {
  DeviceInfo& device = DeviceInfo::current();
  // Stays "" when there are no interfaces or none has a BSSID.
  std::string bssid;
  for (const std::string& name : device.supportedWifiInterfaces()) {
    Value network = device.currentNetworkInfo(name);
    // There is no break, so a later interface with a BSSID replaces an earlier one, while one
    // without leaves it alone. If the first reports a BSSID and the second does not, the first is
    // returned. The text is copied because network lasts for one pass only.
    if (const std::string* found = network["BSSID"].string()) bssid = *found;
  }
  return bssid;
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882020170518L() {
  return _16923bf24c2b4257b579fcc6bffd08884520170518L("kern.hostname");
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882120170518L() {
  return _16923bf24c2b4257b579fcc6bffd08884520170518L("hw.machine");
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882220170518L() {
  // Formatted by the same function as the combined size, so this text equals the part before the
  // "*" there.
  return wholeNumber(DeviceInfo::current().screen().width);
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882320170518L() {
  return wholeNumber(DeviceInfo::current().screen().height);
}

std::uint64_t internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882420170518L() {
  return DeviceInfo::current().physicalMemory();
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882520170518L() {
  // Forwards to getter 4, so both give the same identifier and share its fallback to the process.
  return _16923bf24c2b4257b579fcc6bffd0888420170518L();
}

std::optional<std::string> internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882620170518L() {
  const Value& version = platform::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleVersion");
  // A missing key and a value that is not text both give none. The test must come first, because
  // the next line dereferences the pointer from string().
  if (!version.isString()) return std::nullopt;
  return *version.string();
}

Value internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882720170518L() {
  DeviceInfo& device = DeviceInfo::current();
  Value info;
  // Each pass overwrites the result, so the last interface wins even if its information is empty.
  // The BSSID getter differs: it keeps an earlier find. With information on the first interface
  // only, that one still returns a BSSID while this one returns the second's empty answer.
  for (const std::string& name : device.supportedWifiInterfaces()) info = device.currentNetworkInfo(name);
  return info;
}

// An app may set its own "AppleLanguages"; otherwise the device's preferred languages answer.
std::optional<std::string> internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882920170518L() {
  Value languages = platform::UserDefaults::standardUserDefaults().arrayForKey("AppleLanguages");
  // Any stored array settles the answer, even when it yields none; the device's list is consulted
  // only when no array is stored.
  if (languages.isArray()) {
    // Guards at(0) below.
    if (languages.empty()) return std::nullopt;
    const Value& first = languages.at(0);
    // A first entry that is not text gives none, and later entries are not tried.
    return first.isString() ? std::optional<std::string>(*first.string()) : std::nullopt;
  }
  auto preferred = DeviceInfo::current().preferredLanguages();
  // front() on an empty list is undefined, so this check has to stay ahead of it.
  if (preferred.empty()) return std::nullopt;
  return preferred.front();
}

std::optional<std::string> internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08883120170518L() {
  auto carrier = DeviceInfo::current().carrier();
  // Without a carrier there is nothing to dereference. With one, its code is passed on as it
  // stands, even if empty.
  if (!carrier) return std::nullopt;
  return carrier->mobileNetworkCode;
}

std::optional<std::string> internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08883220170518L() {
  auto carrier = DeviceInfo::current().carrier();
  if (!carrier) return std::nullopt;
  return carrier->mobileCountryCode;
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08884220170518L() {
  return DeviceInfo::current().timeZoneDescription();
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08884320170518L() {
  auto boot = DeviceInfo::current().bootTime();
  // A boot time of 0 seconds is treated like a failed read. The null test must stand first, since
  // the second test dereferences boot. std::to_string writes six decimals, giving "-1.000000", and
  // 250 seconds would give "250.000000".
  if (!boot || boot->seconds == 0) return std::to_string(-1.0);
  // Microseconds are always under a million, so in whole numbers they add nothing.
  return std::to_string(static_cast<double>(boot->seconds + boot->microseconds / 1000000));
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08884420170518L() {
  return std::to_string(DeviceInfo::current().systemUptime());
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08884520170518L(std::string_view name) {
  // A failed lookup and an empty text both come out as "".
  return DeviceInfo::current().sysctlText(name).value_or("");
}

std::int64_t internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08884620170518L(int code) {
  // A failed lookup and a reported 0 look the same to callers.
  return DeviceInfo::current().hardwareSysctl(code).value_or(0);
}

std::string internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08883720170518L() {
  platform::MotionFacts motion = DeviceInfo::current().motionSensors();
  // The names are appended in a fixed order without separators: an accelerometer and a gyroscope
  // give "SensorsAccelerometerGyro", and no sensors give just "Sensors".
  std::string text = "Sensors";
  if (motion.accelerometer) text += "Accelerometer";
  if (motion.gyroscope) text += "Gyro";
  if (motion.magnetometer) text += "Magnetometer";
  return text;
}

}  // namespace device
