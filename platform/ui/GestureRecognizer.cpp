/*
 * Drives the gesture state machine: the touch handlers record the latest touch, and setState()
 * gates, stores and announces a transition. The base handlers never begin or end a gesture, so
 * that is left to subclasses calling setState(). reset() makes the recognizer ready for the next
 * sequence.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/dispatch/MainThread.h"

namespace platform {

GestureRecognizer::GestureRecognizer(Action action) {
  if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::addTarget(Action action) {
  CORV_ASSERT_MAIN_THREAD();
  if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
  CORV_ASSERT_MAIN_THREAD();
  enabled_ = enabled;
  // enabled_ is already false here, yet the cancellation gets through, because setState() checks
  // it only when leaving Possible.
  if (!enabled && (state_ == State::Began || state_ == State::Changed)) setState(State::Cancelled);
}

void GestureRecognizer::touchesBegan(const Touches& t) {
  tracking_ = true;
  if (!t.empty()) touch_ = t.front();
}

void GestureRecognizer::touchesMoved(const Touches& t) {
  if (!t.empty()) touch_ = t.front();
}

void GestureRecognizer::touchesEnded(const Touches& t) {
  tracking_ = false;
  if (!t.empty()) touch_ = t.front();
}

void GestureRecognizer::touchesCancelled(const Touches&) {
  tracking_ = false;
  if (state_ == State::Began || state_ == State::Changed)
    setState(State::Cancelled);
  else
    state_ = State::Failed;
}

void GestureRecognizer::reset() {
  state_ = State::Possible;
  tracking_ = false;
}

void GestureRecognizer::setState(State state) {
  if (state_ == State::Possible && (state == State::Began || state == State::Ended)) {
    auto d = delegate_.lock();
    if (!enabled_ || (d && !d->gestureRecognizerShouldBegin(*this))) {
      state_ = State::Failed;
      return;
    }
  }
  state_ = state;
  if (state == State::Possible || state == State::Failed) return;
  // An action may drop the last owner of this recognizer or change its targets; the strong
  // reference and the copied list keep the loop valid.
  auto keep = weak_from_this().lock();
  auto actions = actions_;
  for (auto& a : actions) a(*this);
}

}  // namespace platform
