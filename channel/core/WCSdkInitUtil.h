// WCSdkInitUtil: the channel SDK's launch work, one per Process (sharedInstance): the
// process-wide URL cache, the SDK-info request and the update check. When the SDK-info
// reply names an update page, updateUrl keeps it for the rest of the process and the
// update view (WCUpdateView) is laid on the key window; every login attempt then shows
// one more. Without a key window the view is logged and dropped. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {
class Process;
}  // namespace platform

namespace channel {

// The update-required view: a notice and a button that opens the update page.
class WCUpdateView : public platform::View {
 public:
  static constexpr const char* kNibName = "WCUpdateView";
  static constexpr const char* kTitle = "发现新版本";
  static constexpr const char* kMessage = "当前版本需要更新后才能继续游戏";
  static constexpr const char* kButtonTitle = "立即更新";

  WCUpdateView();
  // Registers the view's nib for the current process, unless one is registered.
  static void registerNib();
  // Asks the system to open WCSdkInitUtil's updateUrl.
  void goToUrl();
};

// "Service/getkefu", a coded call: success gets the reply's "data" when its "code" is
// 1 (any other code calls neither callback); a transport failure calls failed with
// "服务器错误". Callbacks run on the main queue.
void doGetSdkInfo(std::function<void(const platform::Value& data)> success,
                  std::function<void(const std::string& message)> failed);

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
