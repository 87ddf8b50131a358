/*
 * Follows one finger in window coordinates, holding the state at Possible until the drag is long
 * enough, and derives translation and velocity from the stored start and last move.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

#include "platform/dispatch/MainThread.h"
#include "platform/ui/View.h"

namespace platform {

namespace {
constexpr double kHysteresis = 10;
}

Point PanGestureRecognizer::translationInView(const View* view) const {
  // The start is converted into the view first, so both points share one coordinate system.
  Point a = view ? view->convertPointFromView(start_, nullptr) : start_;
  Point b = touch().locationInView(view);
  return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View*) {
  CORV_ASSERT_MAIN_THREAD();
  Point now = touch().windowLocation;
  // Shifts the start so the translation reads as given: a finger at 100 with translation 30 puts
  // it at 70.
  start_ = {now.x - translation.x, now.y - translation.y};
}

// A last move of 3 points gives 180 per second.
Point PanGestureRecognizer::velocityInView(const View*) const { return {lastMove_.x * 60, lastMove_.y * 60}; }

void PanGestureRecognizer::touchesBegan(const Touches& t) {
  GestureRecognizer::touchesBegan(t);
  start_ = touch().windowLocation;
  lastMove_ = {};
}

void PanGestureRecognizer::touchesMoved(const Touches& t) {
  GestureRecognizer::touchesMoved(t);
  Point p = touch().windowLocation;
  lastMove_ = {p.x - touch().previousWindowLocation.x, p.y - touch().previousWindowLocation.y};
  if (state() == State::Possible) {
    // Moving 6 across and 8 down is exactly 10 and passes.
    if (std::hypot(p.x - start_.x, p.y - start_.y) < kHysteresis) return;
    if (beginsWith && !beginsWith({p.x - start_.x, p.y - start_.y})) {
      fail();
      return;
    }
    setState(State::Began);
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
  }
}

void PanGestureRecognizer::touchesEnded(const Touches& t) {
  GestureRecognizer::touchesEnded(t);
  if (state() == State::Began || state() == State::Changed)
    setState(State::Ended);
  else
    fail();
}

}  // namespace platform
