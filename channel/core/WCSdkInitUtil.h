// WCSdkInitUtil: the channel SDK's launch work, one per Process (sharedInstance): the
// process-wide URL cache, the SDK-info request and the update check. When the SDK-info
// reply names an update page, updateUrl keeps it for the rest of the process and the
// update view (WCUpdateView.h) is laid on the key window; every login attempt then shows
// one more. Without a key window the view is logged and dropped. Main thread only.
#pragma once

#include <optional>
#include <string>

namespace platform {
class Process;
}  // namespace platform

namespace channel {

class WCSdkInitUtil {
 public:
  static constexpr std::size_t kMemoryCapacity = 4194304;
  static constexpr std::size_t kDiskCapacity = 33554432;
  static constexpr const char* kDiskPath = "nsurlcache";

  explicit WCSdkInitUtil(platform::Process& process);
  static WCSdkInitUtil& sharedInstance();  // the current process's

  // Installs the URL cache and sends the SDK-info request; the reply comes later.
  void initDidFinishLaunchingWithOptions();
  // Lays one more update view, centred on the main screen, on the key window.
  void showAlterView();

  std::optional<std::string> updateUrl() const { return updateUrl_; }
  void setUpdateUrl(std::optional<std::string> url) { updateUrl_ = std::move(url); }
  // True when updateUrl holds a URL: the SDK must be updated before anyone logs in.
  bool updateRequired() const;

 private:
  std::optional<std::string> updateUrl_;
};

}  // namespace channel
