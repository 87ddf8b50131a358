/*
 * Collects the phone's facts into plain fields in a single pass and settles which device
 * identifier this install reports. Construction runs setData, which calls the readers one after
 * another, so the fields are filled before the constructor returns. The identifier is looked for
 * in the keychain, then in the user defaults copy, and is built from the phone's own identifiers
 * when neither holds a usable one. The keychain helpers share one set of item attributes, and a
 * missing or unreadable record comes back as an empty value.
 */
#include "aggregation/core/TMDevice.h"

#include "aggregation/core/TMNetWorkUtil.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"

namespace aggregation {

namespace {

// Kept as a double so that byte counts are divided before narrowing to float: 64,000,000,000 bytes
// give about 59.6.
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// Adding, querying and removing all build their attributes here, so they address the same item;
// changing service or account would leave stored identifiers unfound. AfterFirstUnlock keeps the
// item readable while the phone is locked again, once it has been unlocked after a restart.
platform::KeychainAttributes itemAttributes(std::string_view identifier) {
  platform::KeychainAttributes attributes;
  attributes.service = std::string(identifier);
  attributes.account = std::string(identifier);
  attributes.accessible = platform::KeychainAccessibility::AfterFirstUnlock;
  return attributes;
}

// Applied to the keychain value, the defaults copy and the advertising identifier alike, so zeros
// saved earlier are passed over as if nothing were stored.
bool usableIdentifier(std::string_view id) { return !id.empty() && id != platform::DeviceInfo::kZeroIdentifier; }

}  // namespace

TMDevice::TMDevice(platform::Process& process) : process_(process) { setData(); }

TMDevice& TMDevice::sharedInstance() { return platform::Process::current().singleton<TMDevice>(); }

void TMDevice::setData() {
  capacityAll = getTotalDiskSize();
  capacityLast = getAvailableDiskSize();
  powerLast = getBatteryQuantity();
  platform = 2;
  deviceID = updateDeviceID();
  // Must come before updateDeviceIsMobile, which searches this field instead of asking the device
  // again.
  deviceName = updateDeviceName();
  deviceIsMobile = updateDeviceIsMobile();
  deviceImei = "";
  deviceImsi = "";
  deviceWifiMac = updateDeviceWifiMac();
  bluetoothMac = "";
  netType = localNetworkType();
  screen_Height = updateDeviceScreenHeight();
  screen_Width = updateDeviceScreenWidth();
  deviceDpi = 0.0;
  // Each run of setData puts the field back to the default token, replacing one set by
  // savePushToken.
  setDevice_pushToken(updateDevicePushToken());
  deviceLongitude = 0.0;
  deviceLatitude = 0.0;
  deviceCustomeName = platform::DeviceInfo::current().name();
  mobileProviderCode = mobileNetProvider();
  wifiName = getWifiName();
  wifiIP = getDeviceIPAddress();
  osName = updateOsName();
  os_version = updateOsVersion();
  osLanguage = updateOsLanguage();
  osCountryCode = updateOsCountryCode();
  osDefaultbrowser = "";
  osJavasupport = 0;
  osFlashversion = "";
  idfa = updateIDFA();
}

// Returns a copy made under the lock, so the caller holds no reference to a string another thread
// may be replacing.
std::string TMDevice::device_pushToken() const {
  std::lock_guard<std::mutex> lock(tokenMutex_);
  return device_pushToken_;
}

void TMDevice::setDevice_pushToken(std::string token) {
  std::lock_guard<std::mutex> lock(tokenMutex_);
  device_pushToken_ = std::move(token);
}

std::string TMDevice::updateDeviceID() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  const std::string copy = defaults.stringForKey(kDeviceIdItem).value_or("");
  std::string stored = getDataWithIdentifier(kDeviceIdItem).stringValue();
  if (usableIdentifier(stored)) {
    // The keychain wins when the two differ; the comparison spares a defaults write on launches
    // where they agree.
    if (copy != stored) defaults.setObject(platform::Value(stored), kDeviceIdItem);
    return stored;
  }
  // A keychain lost to a damaged file must not make the servers see a new device.
  if (usableIdentifier(copy)) {
    platform::log("TSLog:", "device id recovered from the user defaults copy");
    // Puts the identifier back in the keychain so the next call finds it there; the defaults
    // already hold it.
    saveMessageWithData(copy, kDeviceIdItem);
    return copy;
  }
  auto& device = platform::DeviceInfo::current();
  // The advertising identifier is taken whatever the tracking answer: without consent
  // it reads as zeros and the vendor identifier stands in.
  std::string id = device.advertisingIdentifier();
  // A vendor identifier of "ABC" gives "IDFVABC". Whichever form is chosen is stored, so a later
  // change of the tracking permission does not alter it.
  if (!usableIdentifier(id)) id = "IDFV" + device.identifierForVendor();
  saveMessageWithData(id, kDeviceIdItem);
  defaults.setObject(platform::Value(id), kDeviceIdItem);
  return id;
}

std::string TMDevice::updateIDFA() {
  auto& device = platform::DeviceInfo::current();
  return device.isAdvertisingTrackingEnabled() ? device.advertisingIdentifier() : std::string();
}

std::string TMDevice::updateDeviceName() { return platform::DeviceInfo::current().uname().machine; }

// "iPhone14,5" gives 1 and "iPad13,1" gives 0.
int TMDevice::updateDeviceIsMobile() { return deviceName.find("iPhone") != std::string::npos ? 1 : 0; }

// Systems from 6.0 on hide the interface's hardware address, and every system this
// client runs on is one of them.
std::string TMDevice::updateDeviceWifiMac() { return ""; }

std::string TMDevice::updateOsName() { return platform::DeviceInfo::current().systemName(); }

std::string TMDevice::updateOsVersion() { return platform::DeviceInfo::current().systemVersion(); }

std::string TMDevice::updateOsLanguage() { return platform::DeviceInfo::current().languageCode(); }

// The "%@" text of the locale's region: "(null)" for a locale without one.
std::string TMDevice::updateOsCountryCode() {
  std::optional<std::string> code = platform::DeviceInfo::current().countryCode();
  return code ? *code : platform::Value().description();
}

double TMDevice::updateDeviceScreenHeight() { return platform::DeviceInfo::current().screen().pixelHeight(); }

double TMDevice::updateDeviceScreenWidth() { return platform::DeviceInfo::current().screen().pixelWidth(); }

void TMDevice::saveMessageWithData(const platform::Value& value, std::string_view identifier) {
  auto& keychain = platform::Keychain::shared();
  platform::KeychainAttributes attributes = itemAttributes(identifier);
  // The old item goes first because the keychain refuses to add a second one with the same service
  // and account.
  keychain.remove(attributes);
  platform::Value record;
  record.set(kDeviceIdDataKey, value);
  platform::Result<platform::Bytes> archive = platform::KeyedArchive::archive(record);
  platform::KeychainItem item{attributes, std::nullopt};
  // When archiving fails the item is still added, without data, and reads back as no value.
  if (archive.ok()) item.data = *archive;
  keychain.add(item);
}

platform::Value TMDevice::getDataWithIdentifier(std::string_view identifier) {
  platform::KeychainMatch match = platform::Keychain::shared().query(itemAttributes(identifier));
  if (!match.found() || match.items.empty() || !match.items.front().data) return {};
  platform::Result<platform::Value> record = platform::KeyedArchive::unarchive(*match.items.front().data);
  if (!record.ok()) {
    platform::log("TSLog:", "Unarchive of " + std::string(identifier) + " failed: " + record.error().description);
    return {};
  }
  return (*record)[kDeviceIdDataKey];
}

// Only the stored copies change: deviceID keeps its text until updateDeviceID runs again, and that
// may build the same identifier if the phone's own ones are unchanged.
void TMDevice::removeDataWithIdentifier(std::string_view identifier) {
  auto& keychain = platform::Keychain::shared();
  platform::KeychainAttributes attributes = itemAttributes(identifier);
  keychain.remove(attributes);
  keychain.add(platform::KeychainItem{attributes, std::nullopt});
  // A reset is meant: the copy must not bring the old identifier back.
  if (identifier == kDeviceIdItem) platform::UserDefaults::standardUserDefaults().removeObjectForKey(kDeviceIdItem);
}

void TMDevice::savePushToken(std::string_view token) {
  // An empty token leaves both the field and the saved token as they were.
  if (token.empty()) return;
  setDevice_pushToken(std::string(token));
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObject(platform::Value(token), kPushTokenDefaultsKey);
  defaults.synchronize();
}

std::string TMDevice::localNetworkType() { return TMNetWorkUtil::sharedInstance().networkType() == 1 ? "2" : "0"; }

std::string TMDevice::mobileNetProvider() {
  std::optional<platform::CarrierFacts> carrier = platform::DeviceInfo::current().carrier();
  platform::log("TSLog:", "carrier: " + (carrier ? carrier->name : platform::Value().description()));
  return carrier ? carrier->mobileNetworkCode : std::string();
}

std::string TMDevice::getWifiName() {
  auto& device = platform::DeviceInfo::current();
  std::string ssid;
  for (const std::string& name : device.supportedWifiInterfaces()) {
    platform::Value info = device.currentNetworkInfo(name);
    // The last interface with network info decides; one without info does not clear a name already
    // found.
    if (!info.isNone()) ssid = info["SSID"].stringValue();
  }
  return ssid;
}

std::string TMDevice::getDeviceIPAddress() {
  std::string address;
  for (const platform::InterfaceAddress& entry : platform::DeviceInfo::current().interfaceAddresses()) {
    // en0 is the Wi-Fi interface on a phone, so cellular addresses and IPv6 entries are passed
    // over, and the result is empty without Wi-Fi.
    if (entry.family == platform::AddressFamily::IPv4 && entry.name == "en0") address = entry.address;
  }
  return address;
}

float TMDevice::getTotalDiskSize() {
  std::optional<platform::DiskFacts> disk = platform::DeviceInfo::current().fileSystemSpace();
  return disk ? static_cast<float>(static_cast<double>(disk->totalBytes) / kGiB) : kUnknownDiskSize;
}

float TMDevice::getAvailableDiskSize() {
  std::optional<platform::DiskFacts> disk = platform::DeviceInfo::current().fileSystemSpace();
  return disk ? static_cast<float>(static_cast<double>(disk->freeBytes) / kGiB) : kUnknownDiskSize;
}

float TMDevice::getBatteryQuantity() {
  auto& device = platform::DeviceInfo::current();
  // The level reads as -1 while monitoring is off, so this must precede the read.
  device.setBatteryMonitoringEnabled(true);
  float level = device.batteryLevel();
  // An unknown level counts as full: -1 becomes 1 and is reported as 100. A known level under one
  // percent is raised to 1, so 0.004 gives 1 while 0.5 gives 50.
  if (level < 0) level = 1;
  if (level < 0.01f) return 1.0f;
  return level * 100;
}

}  // namespace aggregation
