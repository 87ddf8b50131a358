// ASSSettingModel: the server's four switches for the security module, one set per
// process: wkey in token mode (default on), wkey in data mode (default off), error-log
// upload (default on) and gid (default off). Only log upload steers the module; the
// others are kept for the server's sake. They persist as the sealed JSON
// {"wkeytokenon", "wkeydataon", "loguploadon", "gidon"} (numbers 1 / 0) in the
// keychain item kConfigItem. Class accessors reach the current process's set; thread-safe.
#pragma once

#include <atomic>
#include <string_view>

namespace device {

class ASSSettingModel {
 public:
  static constexpr std::string_view kConfigItem = "vud.ivazov.asssecuresdk.config";

  // Loads the stored switches; each key present sets its switch on exactly when it holds
  // the number 1. Keys missing, or an item that is missing or unreadable, leave the values.
  static void initializeSettings();
  static void saveSetting();
  // The defaults, in memory only.
  static void clearSetting();

  static bool getWkeySwitchInTokenMode();
  static void setWkeySwitchInTokenMode(bool on);
  static bool getWkeySwitchInDataMode();
  static void setWkeySwitchInDataMode(bool on);
  static bool getLogUploadSwitch();
  static void setLogUploadSwitch(bool on);
  static bool getGidSwitch();
  static void setGidSwitch(bool on);

  // The process's set (a Process singleton); use the class accessors.
  ASSSettingModel() = default;

 private:
  static ASSSettingModel& current();

  std::atomic<bool> wkeyTokenMode_{true};
  std::atomic<bool> wkeyDataMode_{false};
  std::atomic<bool> logUpload_{true};
  std::atomic<bool> gid_{false};
};

}  // namespace device
