// WCProgressDP: a spinner of nine dots in a ring that shrink one after the other, with
// a caption whose trailing dots count down every 0.2 s ("加载中...", "加载中..",
// "加载中."). Shown once and dismissed once; until dismissed its caption timer keeps
// it alive. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {
class Label;
}

namespace channel {

class NSTimerWCAddition;

class WCProgressDP : public platform::View {
 public:
  static constexpr int kInstanceCount = 9;
  static constexpr double kDotSize = 13;
  static constexpr double kPulseDuration = 0.7;
  static constexpr double kCaptionStep = 0.2;

  explicit WCProgressDP(platform::Rect frame);
  ~WCProgressDP() override;

  std::weak_ptr<platform::Label> label;
  std::string title;
  std::weak_ptr<NSTimerWCAddition> timer;
  // The first dot, and the ring that repeats it.
  std::weak_ptr<platform::View> dotLayer;
  std::weak_ptr<platform::View> replayer;

  void showWithTitle(std::string text);
  void show();
  void dismiss();
  // One step of the caption's dots.
  void changeLable();
  void showLoadView();
  void dimssLoadView();
  // The dots pulse between show and dismiss.
  bool isPulsing() const { return pulsing_; }
  // The ring's dots, the first one first.
  const std::vector<std::shared_ptr<platform::View>>& dots() const { return dots_; }

 private:
  void setup();
  void initLoadView();

  bool pulsing_ = false;
  std::vector<std::shared_ptr<platform::View>> dots_;
  // The repeating caption timer's hold; dismiss lets it go.
  std::shared_ptr<NSTimerWCAddition> timerHold_;
};

}  // namespace channel
