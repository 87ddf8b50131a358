// ASSApplistModel: the app-list setting of the security module, one per process: the
// app-scheme version and list the server last sent (both "" by default) and whether an
// app-list request is in flight. The version and list persist as the sealed JSON
// {"appschemeversion", "appschemelist"} in the keychain item kListItem. Class
// accessors reach the current process's setting; thread-safe.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

namespace device {

class ASSApplistModel {
 public:
  static constexpr std::string_view kListItem = "vud.ivazov.asssecuresdk.list";

  // Loads the stored values that are present as text; a missing or unreadable item leaves them.
  static void initializeSettings();
  static void saveSetting();
  // Both values "" and not in request, in memory only.
  static void clearSetting();

  static std::string getAppSchemeVersion();
  static void setAppSchemeVersion(std::string version);
  static std::string getAppSchemeList();
  static void setAppSchemeList(std::string list);
  static bool isInRequest();
  static void setInRequest(bool inRequest);

  // The process's setting (a Process singleton); use the class accessors.
  ASSApplistModel() = default;

 private:
  static ASSApplistModel& current();

  std::mutex mutex_;
  std::string appSchemeVersion_;
  std::string appSchemeList_;
  std::atomic<bool> inRequest_{false};
};

}  // namespace device
