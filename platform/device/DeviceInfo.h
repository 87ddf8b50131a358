// DeviceInfo: what the running app can learn about its device, the way the phone's
// own interfaces answer (device and screen facts, locale, time zone, vendor and
// advertising identifiers with the tracking authorization, carrier, Wi-Fi, interface
// addresses, sysctl and uname values, storage, battery, motion sensors).
//
// One per Process. The facts come from the device profile: the file named by
// ProcessOptions::deviceProfile, else "device/profile.json" under the device root
// when present, else DeviceProfile::defaults(); a profile that cannot be read is
// logged and the defaults fill in. Identifiers the device keeps (vendor ids per app,
// the advertising id, each app's tracking answer, the boot time) live in
// "device/identity.json" under the device root and are shared by every process on
// it. Tests change facts with update(). Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/DeviceProfile.h"
#include "platform/device/SharedFile.h"
#include "platform/foundation/Value.h"

namespace platform {

class Process;

// The fields of uname(3).
struct Uname {
  std::string sysname, nodename, release, version, machine;
};

class DeviceInfo {
 public:
  static constexpr std::string_view kZeroIdentifier = "00000000-0000-0000-0000-000000000000";
  // The hardware sysctl codes callers ask for by number.
  static constexpr int kHwNcpu = 3;
  static constexpr int kHwByteorder = 4;
  static constexpr int kHwPagesize = 7;
  static constexpr int kHwCpuFreq = 15;
  static constexpr int kHwMemsize = 24;
  static constexpr int kHwAvailcpu = 25;

  explicit DeviceInfo(Process& process);
  DeviceInfo(const DeviceInfo&) = delete;
  DeviceInfo& operator=(const DeviceInfo&) = delete;

  static DeviceInfo& current();

  // The facts as they stand, and a way for tests to change them (this process only).
  DeviceProfile profile() const;
  void update(const std::function<void(DeviceProfile&)>& change);

  // The device.
  std::string name() const;
  std::string model() const;
  std::string localizedModel() const;
  std::string systemName() const;
  std::string systemVersion() const;
  UserInterfaceIdiom userInterfaceIdiom() const;
  // Upper-case UUID text, made on first use and stable for this app on this device.
  std::string identifierForVendor();
  // Level and state read as unknown (-1, Unknown) while monitoring is off, as on the phone.
  void setBatteryMonitoringEnabled(bool enabled);
  bool isBatteryMonitoringEnabled() const;
  float batteryLevel() const;
  BatteryState batteryState() const;

  // The main screen (points, portrait) and the window's safe-area insets in portrait.
  ScreenFacts screen() const;
  EdgeInsets safeAreaInsets() const;

  // Locale and time zone.
  std::string localeIdentifier() const;
  std::string languageCode() const;               // "zh" of "zh-Hans_CN"
  std::optional<std::string> countryCode() const;  // "CN" of "zh-Hans_CN"; none without a region
  std::vector<std::string> preferredLanguages() const;
  TimeZoneFacts timeZone() const;
  // "Asia/Shanghai (GMT+8) offset 28800", with " (Daylight)" during daylight saving time.
  std::string timeZoneDescription() const;

  // Advertising identifier and tracking authorization (per app, kept on the device).
  // The identifier reads as kZeroIdentifier unless this app is authorized.
  std::string advertisingIdentifier();
  bool isAdvertisingTrackingEnabled() const;
  TrackingAuthorizationStatus trackingAuthorizationStatus() const;
  // Asks the player when the status is not determined (the profile's
  // trackingPromptAnswer is the reply, and is kept); completion gets the status
  // later, on the main queue, never before this returns.
  void requestTrackingAuthorization(std::function<void(TrackingAuthorizationStatus)> completion);
  // The player changes the setting; NotDetermined forgets the answer.
  void setTrackingAuthorizationStatus(TrackingAuthorizationStatus status);

  // Telephony: the SIM's home carrier (none without a SIM) and the radio technology
  // now in use ("" without cellular service).
  std::optional<CarrierFacts> carrier() const;
  std::string currentRadioAccessTechnology() const;

  // Captive-network view of Wi-Fi: the interfaces that can report a network, and the
  // network an interface is joined to as {"SSID", "BSSID", "SSIDDATA"}, none when it is not.
  std::vector<std::string> supportedWifiInterfaces() const;
  Value currentNetworkInfo(std::string_view interfaceName) const;

  std::vector<InterfaceAddress> interfaceAddresses() const;

  // System calls. The sysctl readers answer none where the phone's call would fail
  // (an unknown name, a fact the system does not report).
  Uname uname() const;
  std::optional<std::string> sysctlText(std::string_view name) const;     // "hw.machine", "kern.hostname", ...
  std::optional<std::int64_t> sysctlInteger(std::string_view name) const;  // "hw.ncpu", "hw.memsize", ...
  std::optional<std::int64_t> hardwareSysctl(int code) const;              // CTL_HW by code (kHw*)
  std::optional<BootTime> bootTime();                                      // kern.boottime
  // Seconds since the device booted, as the process info reports it; unlike the
  // sysctl it is always available.
  double systemUptime();
  std::optional<DiskFacts> fileSystemSpace() const;                        // statfs of the data volume
  std::uint64_t physicalMemory() const;
  int processorCount() const;

  MotionFacts motionSensors() const;

 private:
  DeviceProfile snapshot() const;
  // The device's boot time, whether or not the sysctl that reports it is readable.
  BootTime deviceBootTime();
  std::optional<TrackingAuthorizationStatus> storedTrackingAnswer() const;
  void storeTrackingAnswer(TrackingAuthorizationStatus status);
  // The value at `path` in the identity document; when it is missing or not `valid`,
  // `make` makes one, which is kept there.
  Value kept(const std::vector<std::string>& path, const std::function<bool(const Value&)>& valid,
             const std::function<Value()>& make);

  Process& process_;
  std::string bundleId_;
  SharedFile identity_;
  mutable std::mutex mutex_;
  DeviceProfile profile_;
  bool batteryMonitoring_ = false;
  std::string vendorId_;
};

}  // namespace platform
