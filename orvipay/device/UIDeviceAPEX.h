// UIDeviceAPEX: how the payment SDK describes the device to its gateway, the SDK
// user agent "Osp/15.5.7 (<24 fields joined by ";">)", and the ids it keeps for that:
// a random udid and two random "virtual" ids in the keychain store, and the terminal
// id ("tid", keychain) and client key ("clientKey", user defaults) the gateway
// assigns. A terminal id is only ever used together with its client key.
// Class operations only; thread-safe (the stores are, and the ids are made once
// under a process-wide lock).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace orvipay {

class UIDeviceAPEX {
 public:
  static constexpr const char* kVersion = "15.5.7";
  static constexpr const char* kUdidKey = "udid";            // keychain store
  static constexpr const char* kVirtualImeiKey = "vimei";    // keychain store
  static constexpr const char* kVirtualImsiKey = "vimsi";    // keychain store
  static constexpr const char* kTidKey = "tid";              // keychain store
  static constexpr const char* kClientKeyKey = "clientKey";  // user defaults
  static constexpr std::size_t kUdidLength = 30;
  static constexpr std::size_t kVirtualIdLength = 15;
  static constexpr std::size_t kClientKeyLength = 10;

  static std::string userAgent();
  // A non-empty string without ";", "(" and ")"; anything else "".
  static std::string getSafeString(const platform::Value& value);

  // 30 random characters, made on first read and again when the stored one is
  // shorter or holds "-".
  static std::string udid();
  static std::string imei();  // the udid's last 15 characters
  static std::string imsi();  // its first 15
  static std::string virtualImei();
  static std::string virtualImsi();

  // The stored client key; without one a fresh random one each call, not stored.
  static std::string clientKey();
  // The stored terminal id; none, and the stored one cleared, unless a client key of
  // at least 10 characters is stored with it.
  static std::optional<std::string> tid();
  static void clearTid();
  // Stores each one that is non-empty.
  static void saveTid(const std::optional<std::string>& tid, const std::optional<std::string>& clientKey);

  static std::string osVersion();    // "iOS 16.6" ("iPad 16.6" on a pad)
  static std::string kernelName();   // "Darwin 11.0.0" / "13.0.0" / "14.0.0" by system version
  static std::string getPlatform();  // hw.machine, safe form
  // The info dictionary of the first Wi-Fi interface joined to a network; none otherwise.
  static platform::Value wifiInterface();
  // "wifi", "3g" (systems below 7), the radio technology's short name, or "unknown".
  static std::string networkType();
  static std::string networkType(bool onWifi);
  static std::string currentVersion() { return kVersion; }
};

}  // namespace orvipay
