#include "platform/ui/CountDownButton.h"

#include <cmath>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"

namespace platform {

void CountDownButton::startWithSecond(int second) {
  CORV_ASSERT_MAIN_THREAD();
  startUntil(currentClock().now() + seconds(std::max(second, 0)));
}

void CountDownButton::startUntil(TimePoint end) {
  CORV_ASSERT_MAIN_THREAD();
  timer_.cancel();
  counting_ = true;
  const Duration remaining = end - currentClock().now();
  left_ = remaining > Duration::zero() ? static_cast<int>(std::ceil(toSeconds(remaining))) : 0;
  if (left_ <= 0) {
    left_ = 0;
    finish();
    return;
  }
  setEnabled(false);
  std::weak_ptr<View> weak = weak_from_this();
  // The count runs out of the window too, so the button may outlive its process (a
  // form a test keeps): the count ends with the process, while its timer can still go.
  if (Process* process = &Process::current(); process != process_) {
    process_ = process;
    process->addShutdownHook([weak] {
      if (auto self = std::static_pointer_cast<CountDownButton>(weak.lock())) self->timer_.cancel();
    });
  }
  // Each second changes when it would on a count started at `end` less a whole number
  // of seconds, so a count taken over from another button keeps that one's beat.
  const Duration first = remaining - seconds(left_ - 1);
  timer_ = Timer(mainQueue(), first, seconds(1), Duration::zero(), [weak] {
    if (auto self = std::static_pointer_cast<CountDownButton>(weak.lock())) self->tick();
  });
  showTitle(changing_);
}

void CountDownButton::stop() {
  CORV_ASSERT_MAIN_THREAD();
  if (counting_) finish();
}

void CountDownButton::tick() {
  if (--left_ <= 0) {
    left_ = 0;
    finish();
    return;
  }
  showTitle(changing_);
}

void CountDownButton::finish() {
  // The owner's block may release the button.
  auto keep = weak_from_this().lock();
  timer_.cancel();
  counting_ = false;
  setEnabled(true);
  showTitle(finished_);
}

void CountDownButton::showTitle(const TitleBlock& block) {
  if (!block) return;
  auto copy = block;  // the block may replace itself
  setTitle(copy(*this, left_), ControlState::Normal);
}

}  // namespace platform
