// DeviceProfile: the facts of one simulated device (model, system, screen, locale,
// time zone, telephony, Wi-Fi, interfaces, storage, processor, battery, sensors),
// as plain data. `defaults()` describes a plausible current iPhone; a profile file
// (JSON, keys as the field names below) overrides any subset of them. Plain data:
// not thread-safe to mutate concurrently, safe to copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/EdgeInsets.h"

namespace platform {

enum class UserInterfaceIdiom { Phone, Pad };
// The values match the platform's raw values, which some callers compare against.
enum class TrackingAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
// Access to add photos to the album; the values match the platform's raw values.
enum class PhotoAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3, Limited = 4 };
enum class BatteryState { Unknown = 0, Unplugged = 1, Charging = 2, Full = 3 };
enum class AddressFamily { IPv4, IPv6, Link };

struct ScreenFacts {
  double width = 390;   // points, portrait
  double height = 844;
  double scale = 3;
  double pixelWidth() const { return width * scale; }
  double pixelHeight() const { return height * scale; }
};

struct TimeZoneFacts {
  std::string name = "Asia/Shanghai";
  std::string abbreviation = "GMT+8";
  long secondsFromGMT = 8 * 3600;
  bool daylightSavingTime = false;
};

struct KernelFacts {
  std::string sysname = "Darwin";
  std::string release = "22.6.0";
  std::string version =
      "Darwin Kernel Version 22.6.0: Wed Jul  5 22:17:35 PDT 2023; root:xnu-8796.142.1~1/RELEASE_ARM64_T8110";
  std::string osBuild = "20G75";
};

// The home carrier of the SIM, with the radio technology it currently serves.
struct CarrierFacts {
  std::string name = "中国移动";
  std::string mobileCountryCode = "460";
  std::string mobileNetworkCode = "00";
  std::string isoCountryCode = "cn";
  std::string radioAccessTechnology = "CTRadioAccessTechnologyLTE";  // empty: no cellular service
};

// The Wi-Fi network the device is joined to.
struct WifiFacts {
  std::string ssid = "Corv-Home";
  std::string bssid = "a4:5e:60:c1:22:3b";
};

struct InterfaceAddress {
  std::string name;  // "en0", "pdp_ip0", "lo0"
  AddressFamily family = AddressFamily::IPv4;
  std::string address;
  bool operator==(const InterfaceAddress&) const = default;
};

struct DiskFacts {
  std::uint64_t totalBytes = 127'989'493'760ULL;
  std::uint64_t freeBytes = 52'613'349'376ULL;
};

struct CpuFacts {
  int count = 6;
  int type = 16777228;   // ARM64
  int subtype = 2;       // ARM64E
  std::int64_t frequency = 0;  // 0: the system does not report it (as on current phones)
};

struct BootTime {
  std::int64_t seconds = 0;
  std::int32_t microseconds = 0;
};

struct BatteryFacts {
  float level = 0.8f;  // 0 to 1; negative: unknown
  BatteryState state = BatteryState::Unplugged;
};

struct MotionFacts {
  bool accelerometer = true;
  bool gyroscope = true;
  bool magnetometer = true;
  bool deviceMotion = true;
};

struct DeviceProfile {
  std::string name = "iPhone";  // the user-visible device name
  std::string model = "iPhone";
  std::string localizedModel = "iPhone";
  std::string machine = "iPhone14,2";  // hw.machine
  std::string hardwareModel = "D63AP";  // hw.model
  std::string systemName = "iOS";
  std::string systemVersion = "16.6";
  std::string hostName = "iPhone";  // kern.hostname
  KernelFacts kernel;
  UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
  ScreenFacts screen;
  EdgeInsets safeAreaInsets{47, 0, 34, 0};  // portrait, a phone with a home indicator
  std::string localeIdentifier = "zh_CN";
  std::vector<std::string> preferredLanguages{"zh-Hans-CN", "en-CN"};
  TimeZoneFacts timeZone;
  // The device's advertising identifier; empty: one is made for the device and kept
  // under its root. Readers go through DeviceInfo, which honours the authorization.
  std::string advertisingId;
  // An app's status until it has an answer of its own; Restricted holds for every app.
  TrackingAuthorizationStatus trackingAuthorization = TrackingAuthorizationStatus::NotDetermined;
  // What the player answers when an app asks.
  TrackingAuthorizationStatus trackingPromptAnswer = TrackingAuthorizationStatus::Authorized;
  // Adding photos to the album, as for tracking: an app's status until it has an
  // answer of its own (Restricted holds for every app), and what the player answers.
  PhotoAuthorizationStatus photoAuthorization = PhotoAuthorizationStatus::NotDetermined;
  PhotoAuthorizationStatus photoPromptAnswer = PhotoAuthorizationStatus::Authorized;
  std::optional<CarrierFacts> carrier = CarrierFacts{};  // none: no SIM
  std::optional<WifiFacts> wifi = WifiFacts{};           // none: not on Wi-Fi
  std::vector<InterfaceAddress> interfaces{
      {"lo0", AddressFamily::IPv4, "127.0.0.1"},
      {"lo0", AddressFamily::IPv6, "::1"},
      {"en0", AddressFamily::Link, "02:00:00:00:00:00"},
      {"en0", AddressFamily::IPv6, "fe80::1c8a:4bff:fe2d:7e01"},
      {"en0", AddressFamily::IPv4, "192.168.1.23"},
      {"pdp_ip0", AddressFamily::IPv4, "10.72.14.201"},
  };
  std::optional<DiskFacts> disk = DiskFacts{};  // none: the file-system query fails
  std::uint64_t physicalMemory = 6ULL * 1024 * 1024 * 1024;
  CpuFacts cpu;
  // none with bootTimeReadable: made once for the device (three days before its
  // first use) and kept under its root.
  std::optional<BootTime> bootTime;
  bool bootTimeReadable = true;
  BatteryFacts battery;
  MotionFacts motion;

  static DeviceProfile defaults() { return DeviceProfile{}; }

  // Reads a profile over the defaults. Every key present replaces its default; a key
  // of the wrong type or an unknown key is reported in `errors` and leaves the
  // default. Unparsable text gives the defaults and an error.
  static DeviceProfile fromJSON(std::string_view text, std::vector<std::string>* errors);
};

// "notDetermined", "restricted", "denied", "authorized": the names profiles and stored state use.
std::string_view trackingStatusName(TrackingAuthorizationStatus status);
std::optional<TrackingAuthorizationStatus> trackingStatusFromName(std::string_view name);
// "notDetermined", "restricted", "denied", "authorized", "limited".
std::string_view photoStatusName(PhotoAuthorizationStatus status);
std::optional<PhotoAuthorizationStatus> photoStatusFromName(std::string_view name);

}  // namespace platform
