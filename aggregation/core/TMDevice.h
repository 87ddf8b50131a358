// TMDevice: the device facts the aggregation SDK sends to its servers, read once when
// the shared object is made, and the SDK's device identifier, kept in the keychain
// item "ziz.qelbarvix.deviceid" so every later launch finds it again, with a copy under
// the same key in the user defaults that brings it back when the keychain lost it.
//
// The facts are fields, filled by setData and read from any thread afterwards; only
// the push token changes later (savePushToken), behind its own lock. The keychain and
// user-defaults operations are thread-safe. One per Process.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {
class Process;
}  // namespace platform

namespace aggregation {

class TMDevice {
 public:
  static constexpr std::string_view kDeviceIdItem = "ziz.qelbarvix.deviceid";
  static constexpr std::string_view kDeviceIdDataKey = "ziz.qelbarvix.data";
  static constexpr std::string_view kPushTokenDefaultsKey = "KEY_PUSH_TOKEN_KEY";
  static constexpr std::string_view kDefaultPushToken = "v2";
  // What the disk sizes read when the file system cannot be asked (2^34).
  static constexpr float kUnknownDiskSize = 17179869184.0f;

  explicit TMDevice(platform::Process& process);
  TMDevice(const TMDevice&) = delete;
  TMDevice& operator=(const TMDevice&) = delete;
  static TMDevice& sharedInstance();  // the current process's

  // Fills every field below from the device.
  void setData();

  float capacityAll = 0;   // GiB
  float capacityLast = 0;  // GiB
  float powerLast = 0;     // percent
  int platform = 2;
  std::string deviceID;
  std::string deviceName;  // the hardware model code
  int deviceIsMobile = 0;
  std::string deviceImei, deviceImsi;
  std::string deviceWifiMac;
  std::string bluetoothMac;
  std::string netType;
  double screen_Height = 0;  // pixels
  double screen_Width = 0;
  double deviceDpi = 0;
  double deviceLongitude = 0, deviceLatitude = 0;
  std::string deviceCustomeName;
  std::string mobileProviderCode;
  std::string wifiName;
  std::string wifiIP;
  std::string osName;
  std::string os_version;
  std::string osLanguage;
  std::string osCountryCode;
  std::string osDefaultbrowser;
  int osJavasupport = 0;
  std::string osFlashversion;
  std::string idfa;

  std::string device_pushToken() const;
  void setDevice_pushToken(std::string token);

  // The stored identifier when there is a usable one; otherwise the advertising
  // identifier, or "IDFV" and the vendor identifier, which is stored.
  std::string updateDeviceID();
  // The advertising identifier when the player allows tracking, else "".
  std::string updateIDFA();
  std::string updateDeviceName();
  int updateDeviceIsMobile();
  std::string updateDeviceWifiMac();
  std::string updateOsName();
  std::string updateOsVersion();
  std::string updateOsLanguage();
  std::string updateOsCountryCode();
  double updateDeviceScreenHeight();
  double updateDeviceScreenWidth();
  std::string updateDevicePushToken() { return std::string(kDefaultPushToken); }

  // The keychain record: {"ziz.qelbarvix.data": value} as a keyed archive, in the
  // generic-password item whose service and account are both the identifier.
  void saveMessageWithData(const platform::Value& value, std::string_view identifier);
  platform::Value getDataWithIdentifier(std::string_view identifier);
  // Leaves an item without data, which reads back as no value.
  void removeDataWithIdentifier(std::string_view identifier);

  // A non-empty token becomes the field and is kept in user defaults.
  void savePushToken(std::string_view token);

  // "2" on a cellular network, else "0".
  std::string localNetworkType();
  std::string mobileNetProvider();
  std::string getWifiName();
  std::string getDeviceIPAddress();
  float getTotalDiskSize();
  float getAvailableDiskSize();
  float getBatteryQuantity();

 private:
  platform::Process& process_;
  mutable std::mutex tokenMutex_;
  std::string device_pushToken_{kDefaultPushToken};
};

}  // namespace aggregation
