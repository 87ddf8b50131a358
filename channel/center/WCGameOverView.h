// WCGameOverView: the play-time end screen. It covers the game, swallows every touch
// and has no way out: it stays until the process ends. Main thread only.
#pragma once

#include "platform/ui/View.h"

namespace channel {

class WCGameOverView : public platform::View {
 public:
  static constexpr const char* kTitle = "防沉迷提示";
  static constexpr const char* kMessage = "根据国家规定，未成年玩家每日在线时间受限。您今天的游戏时间已经到达上限。";

  explicit WCGameOverView(platform::Rect frame);

  platform::View* hitTest(platform::Point point) override;
  void touchesBegan(const platform::Touches&) override {}
  void touchesMoved(const platform::Touches&) override {}
  void touchesEnded(const platform::Touches&) override {}
  void touchesCancelled(const platform::Touches&) override {}

 private:
  void _initUI();
};

}  // namespace channel
