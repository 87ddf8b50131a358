// ASSStaticInfoCollector: builds the device fingerprint the security module reports:
// a flat dictionary of text values under short keys (ID* device, IE* environment,
// IA* application, IC* identifiers, IL3 network). The static keys are hashed; the
// dynamic ones (IL3, IE11, IE12, IE13, IC5) are added after the hash is taken, so a new
// time, uptime, BSSID or user id never changes it. Every device fact comes through
// DedAzaDDeviceInfoMXXTIY. One collector per report; not thread-safe.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace device {

class ASSStaticInfoCollector {
 public:
  // Fills the static keys from the device and the task parameters ("ovdid", "tid";
  // a value that is not text counts as ""), replacing whatever was collected before.
  void generateStaticInfo(const platform::Value& parameters);
  // The randomized id as IC4; nothing removes it.
  void updateIC4(const std::optional<std::string>& randomizedId);
  // SHA-1 (40 lower-case hex characters) of the sorted "key=value&" text of everything collected.
  std::string getCurrentStaticInfoHash() const;
  // IL3 (BSSID), IE11 (boot time), IE12 (uptime), IE13 (now).
  void updateDynamicInfo();
  // The user id as IC5; nothing removes it.
  void updateUserID(const std::optional<std::string>& userId);
  // Everything collected, in one dictionary.
  platform::Dictionary collectAllStaticData() const;

  // ID5: SHA-1 of the motion-sensor text.
  static std::string generateHashForSensors();
  static std::string verifyStringNotNil(const std::optional<std::string>& text);

  const platform::Dictionary& environmentInfo() const { return environmentInfo_; }
  const platform::Dictionary& deviceInfo() const { return deviceInfo_; }
  const platform::Dictionary& appInfo() const { return appInfo_; }
  const platform::Dictionary& customInfo() const { return customInfo_; }

 private:
  void generateEnvironmentInfo();
  void generateDeviceInfo(const platform::Value& parameters);
  void generateApplicationInfo();
  void generateCustomInfo(const platform::Value& parameters);
  // The "BSSID" of the current Wi-Fi network's information, "" off Wi-Fi.
  static std::string currentBSSID();

  platform::Dictionary environmentInfo_;
  platform::Dictionary deviceInfo_;
  platform::Dictionary appInfo_;
  platform::Dictionary customInfo_;
  // Stays empty: the dynamic facts go into environmentInfo_ and deviceInfo_.
  platform::Dictionary dynamicInfo_;
};

}  // namespace device
