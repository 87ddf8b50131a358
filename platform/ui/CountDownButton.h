// CountDownButton: a button that counts down whole seconds on the process clock, as a
// "send the code again" button does. While it counts it is disabled and asks its owner
// for the title of each second left (the first at the start); when the count reaches
// zero or it is told to stop it is enabled again with the owner's final title. The
// count belongs to what was sent, not to the screen: it runs on while the button is
// out of its window, and the button shows what is left when it is back. A button that
// is released stops without calling its owner. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Button.h"

namespace platform {

class Process;

class CountDownButton : public Button {
 public:
  // Given the button and the seconds left (for the final title: the seconds left when
  // it stopped, 0 when it ran out); answers the title to show.
  using TitleBlock = std::function<std::string(CountDownButton& button, int second)>;

  using Button::Button;

  // Starts counting `second` seconds, replacing a count under way; zero or less ends at once.
  void startWithSecond(int second);
  // Counts to a moment on the clock (the whole seconds left, rounded up), as a count
  // started elsewhere would; a moment already past ends at once.
  void startUntil(TimePoint end);
  // Ends a count under way as if it had run out, with the seconds left.
  void stop();
  void countDownChanging(TitleBlock block) { changing_ = std::move(block); }
  void countDownFinished(TitleBlock block) { finished_ = std::move(block); }

  bool isCounting() const { return counting_; }
  int secondsLeft() const { return left_; }

 private:
  void tick();
  void finish();
  void showTitle(const TitleBlock& block);

  TitleBlock changing_;
  TitleBlock finished_;
  Timer timer_;
  bool counting_ = false;
  // The process whose end cancels the count's timer.
  Process* process_ = nullptr;
  int left_ = 0;
};

}  // namespace platform
