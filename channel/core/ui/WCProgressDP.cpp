/*
 * Builds a ring of dots scaled to nothing at construction and brings them to full size on show.
 * showWithTitle also puts a caption below the ring and starts a repeating timer that drives
 * changeLable, which keeps its place in the cycle in the caption's tag. dimssLoadView takes ring
 * and caption out of the view and stops the timer.
 */
#include "channel/core/ui/WCProgressDP.h"

#include <cmath>
#include <numbers>

#include "channel/core/ui/NSTimerWCAddition.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Point;
using platform::Rect;

WCProgressDP::WCProgressDP(Rect frame) : View(frame) { setup(); }

WCProgressDP::~WCProgressDP() {
  if (timerHold_) timerHold_->invalidate();
}

void WCProgressDP::setup() { initLoadView(); }

void WCProgressDP::initLoadView() {
  const Rect b = bounds();
  auto ring = std::make_shared<platform::View>(b);
  ring->setUserInteractionEnabled(false);
  const Point centre{b.size.width / 2, b.size.height / 2};
  // In a 100 × 100 frame the centre is (50, 50) and the first dot sits at (50, 10), an offset of
  // (0, -40). For k = 1 that offset turned by 40 degrees puts the next dot near (75.7, 19.4), so
  // the ring runs clockwise.
  const Point first{b.size.width / 2, 10};
  for (int k = 0; k < kInstanceCount; ++k) {
    // Each instance turns 40 degrees further round the ring's centre.
    const double angle = 2 * std::numbers::pi * k / kInstanceCount;
    const double dx = first.x - centre.x, dy = first.y - centre.y;
    auto dot = std::make_shared<platform::View>(Rect{0, 0, kDotSize, kDotSize});
    dot->setCenter(Point{centre.x + dx * std::cos(angle) - dy * std::sin(angle),
                         centre.y + dx * std::sin(angle) + dy * std::cos(angle)});
    dot->setBackgroundColor(platform::Color::gray());
    dot->layer().cornerRadius = kDotSize / 2;
    dot->setClipsToBounds(true);
    dot->setTransform(platform::Transform::scale(0, 0));
    ring->addSubview(dot);
    dots_.push_back(dot);
  }
  dotLayer = dots_.front();
  replayer = ring;
  addSubview(ring);
}

void WCProgressDP::showWithTitle(std::string text) {
  CORV_ASSERT_MAIN_THREAD();
  title = std::move(text);
  show();
  auto caption = std::make_shared<platform::Label>();
  caption->setTextColor(platform::Color::gray());
  caption->setFont(platform::Font::systemFontOfSize(15));
  caption->setText(title + "...");
  // Measured with three dots, the longest of the texts, so the shorter ones need no new sizing.
  // The size must be known before the centring, which settles x; y is then set on its own, 8 below
  // the ring.
  caption->sizeToFit();
  const Rect ring = replayer.lock() ? replayer.lock()->frame() : bounds();
  caption->setCenter(Point{ring.origin.x + ring.size.width / 2, 0});
  auto f = caption->frame();
  f.origin.y = ring.origin.y + ring.size.height + 8;
  caption->setFrame(f);
  caption->setTag(0);
  addSubview(caption);
  label = caption;
  // An earlier timer has to stop first, or two would step the caption and quicken its pace.
  if (timerHold_) timerHold_->invalidate();
  auto self = std::static_pointer_cast<WCProgressDP>(shared_from_this());
  timerHold_ = NSTimerWCAddition::wy_scheduledTimerWithTimeInterval(
      kCaptionStep, true, [self](NSTimerWCAddition&) { self->changeLable(); });
  timer = timerHold_;
}

void WCProgressDP::show() { showLoadView(); }

void WCProgressDP::showLoadView() {
  CORV_ASSERT_MAIN_THREAD();
  auto ring = replayer.lock();
  if (!ring || ring->superview() != this) return;  // dismissed: a spinner is used once
  pulsing_ = true;
  for (auto& dot : dots_) dot->setTransform(platform::Transform::identity());
}

void WCProgressDP::changeLable() {
  auto caption = label.lock();
  if (!caption) return;
  // The tag selects the text this tick writes. From 0 the ticks write three, two and one dots and
  // come back to 0, a cycle of 0.6 s; the first tick repeats the text showWithTitle set.
  switch (caption->tag()) {
    case 0:
      caption->setText(title + "...");
      caption->setTag(1);
      break;
    case 1:
      caption->setText(title + "..");
      caption->setTag(2);
      break;
    case 2:
      caption->setText(title + ".");
      caption->setTag(0);
      break;
    default:
      break;
  }
}

void WCProgressDP::dismiss() { dimssLoadView(); }

void WCProgressDP::dimssLoadView() {
  CORV_ASSERT_MAIN_THREAD();
  pulsing_ = false;
  for (auto& dot : dots_) dot->setTransform(platform::Transform::scale(0, 0));
  if (auto ring = replayer.lock()) ring->removeFromSuperview();
  if (auto caption = label.lock()) caption->removeFromSuperview();
  // Dropping the timer lets go of this view, which the timer's block held.
  if (auto hold = std::move(timerHold_)) hold->invalidate();
}

}  // namespace channel
