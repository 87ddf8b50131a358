#include "platform/ui/CountDownButton.h"

#include "platform/dispatch/MainThread.h"

namespace platform {

void CountDownButton::startWithSecond(int second) {
  CORV_ASSERT_MAIN_THREAD();
  timer_.cancel();
  counting_ = true;
  shown_ = window() != nullptr;
  left_ = second;
  if (second <= 0) {
    left_ = 0;
    finish();
    return;
  }
  setEnabled(false);
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = Timer(mainQueue(), seconds(1), Duration::zero(), [weak] {
    if (auto self = std::static_pointer_cast<CountDownButton>(weak.lock())) self->tick();
  });
  showTitle(changing_);
}

void CountDownButton::stop() {
  CORV_ASSERT_MAIN_THREAD();
  if (counting_) finish();
}

void CountDownButton::tick() {
  // The window went without telling its views (it was released under them).
  if (shown_ && !window()) {
    finish();
    return;
  }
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
  shown_ = false;
  setEnabled(true);
  showTitle(finished_);
}

void CountDownButton::showTitle(const TitleBlock& block) {
  if (!block) return;
  auto copy = block;  // the block may replace itself
  setTitle(copy(*this, left_), ControlState::Normal);
}

void CountDownButton::didMoveToWindow() {
  Button::didMoveToWindow();
  if (!counting_) return;
  if (window())
    shown_ = true;
  else if (shown_)
    finish();
}

}  // namespace platform
