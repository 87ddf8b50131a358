// WCUpdateView: the update-required view WCSdkInitUtil lays on the key window: a
// notice and a button that opens the update page. Main thread only.
#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace channel {

class WCUpdateView : public platform::View {
 public:
  static constexpr const char* kNibName = "WCUpdateView";
  static constexpr const char* kTitle = "发现新版本";
  static constexpr const char* kMessage = "当前版本需要更新后才能继续游戏";
  static constexpr const char* kButtonTitle = "立即更新";

  WCUpdateView();
  // A new view from the nib (registered at process start); null without one.
  static std::shared_ptr<WCUpdateView> fromNib();
  // Asks the system to open WCSdkInitUtil's updateUrl.
  void goToUrl();
};

}  // namespace channel
