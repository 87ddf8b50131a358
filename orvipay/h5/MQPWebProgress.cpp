/*
 * Draws a bar whose width is the progress share of the view, driven by a repeating timer that
 * calls tick(). Every change passes through setProgress, which also starts the fade at 1.0, so
 * stopping is just cancelling the timer and setting 1.0.
 */
#include "orvipay/h5/MQPWebProgress.h"
#include "platform/dispatch/MainThread.h"

#include "platform/ui/Animator.h"

namespace orvipay {

namespace {

const platform::Duration kStep = platform::seconds(0.27);

}  // namespace

MQPWebProgress::MQPWebProgress(platform::Rect frame) : View(frame) {
  progressBarView_ = std::make_shared<platform::View>(platform::Rect{{0, 0}, {0, frame.size.height}});
  progressBarView_->setBackgroundColor(platform::Color{0, 2.0 / 3.0, 1, 1});
  addSubview(progressBarView_);
}

void MQPWebProgress::startProgress() {
  CORV_ASSERT_MAIN_THREAD();
  // Also sets the alpha back to 1, so a bar that faded out earlier shows again.
  setProgress(0.001f, false);
  // The timer is a member, so a strong pointer in its block would keep the view alive.
  std::weak_ptr<MQPWebProgress> weak = std::static_pointer_cast<MQPWebProgress>(shared_from_this());
  timer_ = platform::Timer(platform::mainQueue(), platform::seconds(0.02), {}, [weak] {
    if (auto self = weak.lock()) self->tick();
  });
}

void MQPWebProgress::tick() {
  // About 117 ticks (2.3 s) lead to 0.7 and some 154 more (3.1 s) to 0.9; past that a tick changes
  // nothing until stopProgress().
  if (progress_ <= 0.7f)
    setProgress(progress_ + 0.006f, true);
  else if (progress_ <= 0.9f)
    setProgress(progress_ + 0.0013f, true);
}

void MQPWebProgress::stopProgress() {
  CORV_ASSERT_MAIN_THREAD();
  timer_.cancel();
  setProgress(1.0f, true);
}

void MQPWebProgress::setProgress(float progress, bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  progress_ = progress;
  auto bar = progressBarView_;
  const platform::Rect full = bounds();
  auto widen = [bar, full, progress] {
    bar->setFrame({{0, 0}, {full.size.width * progress, full.size.height}});
  };
  if (animated && progress > 0)
    platform::Animator::current().animate(kStep, {}, 0, widen, {});
  else
    widen();
  if (progress < 1.0f) {
    bar->setAlpha(1);
    return;
  }
  std::weak_ptr<MQPWebProgress> weak = std::static_pointer_cast<MQPWebProgress>(shared_from_this());
  platform::Animator::current().animate(
      animated ? kStep : platform::Duration{}, platform::seconds(0.1), 0, [bar] { bar->setAlpha(0); },
      [weak, full](bool) {
        auto self = weak.lock();
        // A restart during the fade has put progress_ below 1 again; collapsing the bar then would
        // wipe the new run.
        if (!self || self->progress_ < 1.0f) return;
        self->progressBarView_->setFrame({{0, 0}, {0, full.size.height}});
      });
}

}  // namespace orvipay
