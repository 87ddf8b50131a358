/*
 * Keeps a list of callbacks with event masks and drives it from the four touch handlers. A touch
 * is followed from touchesBegan, which sets tracking_, until touchesEnded or touchesCancelled
 * clears it; without tracking_ the later handlers do nothing, so a control disabled at touch down
 * ignores the rest of that touch. The touch handlers update their flags before they send, so a
 * callback that asks for state() sees the new one.
 */
#include "platform/ui/Control.h"

#include "platform/dispatch/MainThread.h"

#include <algorithm>

namespace platform {

Control::TargetId Control::addTarget(Action action, unsigned events) {
  CORV_ASSERT_MAIN_THREAD();
  TargetId id = nextTarget_++;
  targets_.push_back({id, events, std::move(action)});
  return id;
}

void Control::removeTarget(TargetId id) {
  CORV_ASSERT_MAIN_THREAD();
  targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [&](const Target& t) { return t.id == id; }),
                 targets_.end());
}

bool Control::hasTargetsForEvents(unsigned events) const {
  // One shared bit is enough: a target for TouchDown | TouchCancel (0x101) answers a query for
  // TouchCancel (0x100).
  return std::any_of(targets_.begin(), targets_.end(), [&](const Target& t) { return t.events & events; });
}

void Control::sendActionsForControlEvents(unsigned events) {
  CORV_ASSERT_MAIN_THREAD();
  // A callback may drop the last owner of the control; this reference keeps it alive until the
  // loop ends.
  auto keep = weak_from_this().lock();
  // Callbacks may add or remove targets, which would invalidate iterators into targets_. With the
  // copy, a target removed during the send still runs this once, and one added waits for the next
  // send.
  auto targets = targets_;
  for (auto& t : targets)
    if ((t.events & events) && t.action) t.action(*this);
}

void Control::setEnabled(bool enabled) {
  CORV_ASSERT_MAIN_THREAD();
  enabled_ = enabled;
  if (!enabled) highlighted_ = false;
}

void Control::setSelected(bool selected) { selected_ = selected; }

void Control::setHighlighted(bool highlighted) { highlighted_ = highlighted; }

unsigned Control::state() const {
  unsigned s = ControlState::Normal;
  if (highlighted_) s |= ControlState::Highlighted;
  if (!enabled_) s |= ControlState::Disabled;
  if (selected_) s |= ControlState::Selected;
  return s;
}

void Control::touchesBegan(const Touches& touches) {
  if (!enabled_) return;
  tracking_ = true;
  wasInside_ = true;
  setHighlighted(true);
  // Both bits go in one send, so a target registered for both runs once per touch.
  sendActionsForControlEvents(touches.front().tapCount > 1 ? ControlEvent::TouchDown | ControlEvent::TouchDownRepeat
                                                          : ControlEvent::TouchDown);
}

void Control::touchesMoved(const Touches& touches) {
  if (!tracking_) return;
  bool inside = pointInside(touches.front().locationInView(this));
  setHighlighted(inside);
  unsigned events = inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
  // A crossing adds to the plain drag event: a finger that slides out sends TouchDragOutside |
  // TouchDragExit together.
  if (inside != wasInside_) events |= inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
  wasInside_ = inside;
  sendActionsForControlEvents(events);
}

void Control::touchesEnded(const Touches& touches) {
  if (!tracking_) return;
  tracking_ = false;
  setHighlighted(false);
  bool inside = pointInside(touches.front().locationInView(this));
  sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside | ControlEvent::PrimaryActionTriggered
                                     : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touches&) {
  if (!tracking_) return;
  tracking_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(ControlEvent::TouchCancel);
}

void Control::describeState(std::vector<std::string>& words) const {
  View::describeState(words);
  if (!enabled_) words.push_back("disabled");
  if (selected_) words.push_back("selected");
}

}  // namespace platform
