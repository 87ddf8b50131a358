/*
 * Draws a page's load progress as a child view whose width is a fraction of the screen's, advanced
 * by a repeating timer. The constructor makes the timer paused, startLoad resumes it, and its
 * ticks go through pathChanged. finishedLoad drops the timer for good, so a startLoad after it
 * does nothing.
 */
#include "channel/core/ui/WCWebProgressLayer.h"

#include "channel/core/ui/NSTimerWCAddition.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Screen.h"

namespace channel {

namespace {
const platform::Color kOrange = platform::Color::rgba(1.0, 127.0 / 255, 0, 1);
}

std::shared_ptr<WCWebProgressLayer> WCWebProgressLayer::layerWithFrame(platform::Rect frame) {
  auto layer = std::make_shared<WCWebProgressLayer>();
  layer->setFrame(frame);
  return layer;
}

WCWebProgressLayer::WCWebProgressLayer() {
  layer().anchorPoint = platform::Point{0, 0.5};
  pathWidth_ = platform::Screen::mainScreen().bounds().size.width;
  // With a thickness of 2 the line's top lies at 2 - 2 / 2 = 1; its width starts at 0 and is set
  // by setStrokeEnd.
  line_ = std::make_shared<platform::View>(platform::Rect{0, 2 - kLineWidth / 2, 0, kLineWidth});
  line_->setBackgroundColor(kOrange);
  addSubview(line_);
  initialize();
}

WCWebProgressLayer::~WCWebProgressLayer() { closeTimer(); }

platform::Color WCWebProgressLayer::strokeColor() const { return kOrange; }

void WCWebProgressLayer::initialize() {
  setStrokeEnd(0);
  _plusWidth = 0.01;
  // The timer runs before this layer has an owner, so it reaches the layer through a
  // pointer that closeTimer (and the destructor) clears with the timer.
  _timer = NSTimerWCAddition::wy_scheduledTimerWithTimeInterval(kStep, true, [this](NSTimerWCAddition& t) {
    pathChanged(t);
  });
  _timer->pause();
}

void WCWebProgressLayer::setStrokeEnd(double end) {
  strokeEnd_ = end;
  auto f = line_->frame();
  f.size.width = pathWidth_ * end;
  line_->setFrame(f);
}

void WCWebProgressLayer::startLoad() {
  CORV_ASSERT_MAIN_THREAD();
  if (_timer) _timer->resumeWithTimeInterval(kStep);
}

void WCWebProgressLayer::pathChanged(NSTimerWCAddition& timer) {
  if (strokeEnd_ >= 0.97) {
    timer.pause();
    return;
  }
  setStrokeEnd(strokeEnd_ + _plusWidth);
  // From 0.8 to 0.97 the smaller step needs about 170 ticks of 0.03 s, roughly 5 s.
  if (strokeEnd_ > 0.8) _plusWidth = 0.001;
}

void WCWebProgressLayer::finishedLoad() {
  CORV_ASSERT_MAIN_THREAD();
  closeTimer();
  setStrokeEnd(1);
  // Held weakly, so the delay does not keep a discarded layer alive; if it is gone by then, there
  // is nothing to hide.
  std::weak_ptr<platform::View> weak = weak_from_this();
  platform::after(platform::seconds(0.25), [weak] {
    if (auto self = weak.lock()) {
      self->setHidden(true);
      self->removeFromSuperview();
    }
  });
}

void WCWebProgressLayer::closeTimer() {
  // Both finishedLoad and the destructor end here, so a second call has to do nothing.
  if (!_timer) return;
  _timer->invalidate();
  _timer.reset();
}

}  // namespace channel
