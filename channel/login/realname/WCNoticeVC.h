// WCNoticeVC: the server notice screen, scene "WCNoticeVC" of storyboard "WCUserShow"
// (registered here): the notice text, not editable, and a close button that hands the
// screen to noticeHiddenBlock, whose owner takes it away. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/ViewController.h"

namespace platform {
class TextView;
}

namespace channel {

class WCNoticeVC : public platform::ViewController {
 public:
  static constexpr const char* kStoryboard = "WCUserShow";
  static constexpr const char* kScene = "WCNoticeVC";

  std::weak_ptr<platform::TextView> textView;
  std::function<void(WCNoticeVC& notice)> noticeHiddenBlock;

  void doCloseBtnClick();
  void loadView() override;
};

}  // namespace channel
