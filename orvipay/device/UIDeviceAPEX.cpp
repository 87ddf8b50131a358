/*
 * Builds the user agent out of device facts, stored ids and a security token, and keeps those ids.
 * The udid and the virtual ids come through keptId, which reads, checks and if need be replaces a
 * value under one lock; imei and imsi are cut from the udid. The terminal id and its client key
 * sit in two different stores, and tid() checks the pair, so reading it can also delete it.
 * userAgent() gathers these values and joins them by position.
 */
#include "orvipay/device/UIDeviceAPEX.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <mutex>
#include <vector>

#include "device/VAZezUzedivarIRE/Sources/ASSSecureSdk.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "orvipay/support/NSStringAPEX.h"
#include "orvipay/support/PDKeychainBindings.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"

namespace orvipay {

namespace {

// Two threads reading an id for the first time must not each make and store one.
struct IdLock {
  std::mutex mutex;
};

std::mutex& idMutex() { return platform::Process::current().singleton<IdLock>().mutex; }

// The stored value when `valid`, else a fresh one that is stored.
std::string keptId(const char* key, std::size_t length, bool (*valid)(const std::string&, std::size_t)) {
  // Held from the read to the store: if it were released in between, two threads could both find
  // nothing and return different ids, with only the later one kept.
  std::lock_guard<std::mutex> lock(idMutex());
  PDKeychainBindings& store = PDKeychainBindings::sharedKeychainBindings();
  std::optional<std::string> stored = store.objectForKey(key);
  if (stored && valid(*stored, length)) return *stored;
  std::string made = NSStringAPEX::randomNumWithCount(length);
  store.setObject(made, key);
  return made;
}

bool validUdid(const std::string& udid, std::size_t length) {
  // The length is a minimum: 32 characters without a dash pass, while a 36-character UUID with
  // dashes is replaced.
  return udid.size() >= length && udid.find('-') == std::string::npos;
}

bool validVirtualId(const std::string& id, std::size_t) { return !id.empty(); }

// The system version as a number, read the way a float value of "16.1" reads.
double systemVersionNumber() {
  // Parsing stops at the second dot, so "16.1.2" gives 16.1; text that does not start with a
  // number gives 0.
  return std::strtod(platform::DeviceInfo::current().systemVersion().c_str(), nullptr);
}

std::string stringDefault(std::string_view key) {
  return platform::UserDefaults::standardUserDefaults().stringForKey(key).value_or("");
}

std::string radioTechnologyName(const std::string& technology) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"CTRadioAccessTechnologyGPRS", "gprs"},           {"CTRadioAccessTechnologyEdge", "edge"},
      {"CTRadioAccessTechnologyWCDMA", "wcdma"},         {"CTRadioAccessTechnologyHSDPA", "hsdpa"},
      {"CTRadioAccessTechnologyHSUPA", "hsupa"},         {"CTRadioAccessTechnologyCDMA1x", "cdma1x"},
      {"CTRadioAccessTechnologyCDMAEVDORev0", "cdmaev0"}, {"CTRadioAccessTechnologyCDMAEVDORevA", "cdmaeva"},
      {"CTRadioAccessTechnologyCDMAEVDORevB", "cdmaevb"}, {"CTRadioAccessTechnologyeHRPD", "hrpd"},
      {"CTRadioAccessTechnologyLTE", "lte"},
  };
  if (technology.empty()) return "unknown";
  for (const auto& [name, shortName] : kNames)
    if (technology == name) return std::string(shortName);
  // A name outside the table goes out unchanged and in full.
  return technology;
}

}  // namespace

std::string UIDeviceAPEX::getSafeString(const platform::Value& value) {
  const std::string* text = value.string();
  if (!text || text->empty()) return "";
  std::string safe;
  safe.reserve(text->size());
  // These characters separate and enclose the fields of the user agent, so a network named "Home
  // (5G);x" goes out as "Home 5Gx".
  for (char c : *text)
    if (c != ';' && c != '(' && c != ')') safe.push_back(c);
  return safe;
}

std::string UIDeviceAPEX::udid() { return keptId(kUdidKey, kUdidLength, validUdid); }

std::string UIDeviceAPEX::imei() {
  std::string id = udid();
  // validUdid's minimum of 30 keeps this subtraction from wrapping below zero, and keeps imei and
  // imsi from overlapping.
  return id.substr(id.size() - kVirtualIdLength);
}

std::string UIDeviceAPEX::imsi() { return udid().substr(0, kVirtualIdLength); }

std::string UIDeviceAPEX::virtualImei() { return keptId(kVirtualImeiKey, kVirtualIdLength, validVirtualId); }

std::string UIDeviceAPEX::virtualImsi() { return keptId(kVirtualImsiKey, kVirtualIdLength, validVirtualId); }

std::string UIDeviceAPEX::clientKey() {
  std::string stored = stringDefault(kClientKeyKey);
  return stored.empty() ? NSStringAPEX::randomNumWithCount(kClientKeyLength) : stored;
}

std::optional<std::string> UIDeviceAPEX::tid() {
  // A missing key reads as "" with length 0, so it clears the terminal id just as a 9-character
  // key does; the read below then finds nothing.
  if (stringDefault(kClientKeyKey).size() < kClientKeyLength) clearTid();
  return PDKeychainBindings::sharedKeychainBindings().objectForKey(kTidKey);
}

void UIDeviceAPEX::clearTid() {
  PDKeychainBindings::sharedKeychainBindings().removeObjectForKey(kTidKey);
  platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.removeObjectForKey(kClientKeyKey);
  defaults.synchronize();
}

void UIDeviceAPEX::saveTid(const std::optional<std::string>& tid, const std::optional<std::string>& clientKey) {
  // An empty or absent argument leaves the stored value alone; removal is clearTid's job. A
  // terminal id saved while no client key is stored lasts until the next tid() call, which clears
  // it.
  if (tid && !tid->empty()) PDKeychainBindings::sharedKeychainBindings().setObject(*tid, kTidKey);
  if (clientKey && !clientKey->empty()) {
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(*clientKey, kClientKeyKey);
    defaults.synchronize();
  }
}

std::string UIDeviceAPEX::osVersion() {
  platform::DeviceInfo& device = platform::DeviceInfo::current();
  const char* os = device.userInterfaceIdiom() == platform::UserInterfaceIdiom::Pad ? "iPad" : "iOS";
  return std::string(os) + " " + device.systemVersion();
}

std::string UIDeviceAPEX::kernelName() {
  double version = systemVersionNumber();
  // The name is chosen from the system version, not asked of the kernel: 6.1 gives "Darwin
  // 13.0.0", 16.6 gives "Darwin 14.0.0", and an unreadable version, being 0, gives "Darwin
  // 11.0.0".
  if (version < 6.0) return "Darwin 11.0.0";
  if (version < 7.0) return "Darwin 13.0.0";
  return "Darwin 14.0.0";
}

std::string UIDeviceAPEX::getPlatform() {
  std::optional<std::string> machine = platform::DeviceInfo::current().sysctlText("hw.machine");
  return machine ? getSafeString(*machine) : "";
}

platform::Value UIDeviceAPEX::wifiInterface() {
  platform::DeviceInfo& device = platform::DeviceInfo::current();
  for (const std::string& name : device.supportedWifiInterfaces()) {
    platform::Value info = device.currentNetworkInfo(name);
    if (info.isDictionary() && !info.empty()) return info;
  }
  return {};
}

std::string UIDeviceAPEX::networkType() {
  return networkType(!wifiInterface()["SSID"].stringValue().empty());
}

std::string UIDeviceAPEX::networkType(bool onWifi) {
  if (onWifi) return "wifi";
  if (systemVersionNumber() < 7.0) return "3g";
  return radioTechnologyName(platform::DeviceInfo::current().currentRadioAccessTechnology());
}

std::string UIDeviceAPEX::userAgent() {
  platform::DeviceInfo& device = platform::DeviceInfo::current();
  const std::string locale = device.localeIdentifier();
  const platform::ScreenFacts screen = device.screen();
  char screenText[64];
  std::snprintf(screenText, sizeof screenText, "%.0f*%.0f", screen.width, screen.height);
  const std::string id = udid();
  const std::string paymentType = stringDefault(APayDefaultsKeys::kPaymentType);
  const std::string key = clientKey();
  const std::string os = osVersion();
  const platform::Value wifi = wifiInterface();
  // Taken from the same wifi value as the SSID and BSSID fields; networkType() would query the
  // interfaces again and could disagree with them.
  const std::string network = networkType(!wifi["SSID"].stringValue().empty());
  const std::string kernel = kernelName();
  const std::string vImsi = virtualImsi();
  const std::string vImei = virtualImei();
  const std::string model = getPlatform();
  const std::optional<std::string> terminal = tid();

  // The token is requested for the current terminal id, "" when there is none, before its result
  // is read; a result without a wkeyid leaves the last field empty.
  device::ASSSecureSdk::initToken(0, platform::Value{{"tid", terminal.value_or("")}, {"userid", ""}}, {});
  const std::optional<std::string> sdid = device::ASSSecureSdk::getTokenResult().wkeyid;

  // The fields carry no names, so their order is the format. A missing value still takes its place
  // as "", and one added or dropped in the middle shifts all that follow.
  const std::vector<std::string> fields = {
      os,
      kernel,
      locale,
      "http",
      screenText,
      "16.0",
      network,
      "-1",
      "-1",
      "1",
      id.substr(0, kVirtualIdLength),
      id.substr(id.size() - kVirtualIdLength),
      key,
      "APPLE",
      model,
      "00:00:00:00:00:00",
      "-1",
      "-1",
      paymentType.empty() ? std::string("sdk-ios-lite") : "sdk-ios-lite_" + paymentType,
      vImsi,
      vImei,
      getSafeString(wifi["SSID"]),
      getSafeString(wifi["BSSID"]),
      sdid ? getSafeString(*sdid) : "",
  };
  std::string agent = std::string("Osp/") + kVersion + " (";
  // 24 fields get 23 separators: i is 0 for the first, which gets none.
  for (std::size_t i = 0; i < fields.size(); ++i) agent += (i ? ";" : "") + fields[i];
  return agent + ")";
}

}  // namespace orvipay
