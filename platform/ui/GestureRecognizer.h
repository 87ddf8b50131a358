// GestureRecognizer: turns the touches of a view (and of its subviews) into one
// gesture, with the system's state machine: possible, then began / changed / ended
// for continuous gestures, or ended (recognized) at once for discrete ones; failed
// or cancelled otherwise. Actions run on Began, Changed, Ended and Cancelled. While a
// recognizer with cancelsTouchesInView has recognized, the view's own touches are
// cancelled. The first recognizer to recognize makes the others fail, unless their
// delegate lets both go on. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Responder.h"

namespace platform {

class GestureRecognizer;

class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
  virtual bool shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
  virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&, GestureRecognizer&) {
    return false;
  }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
  static constexpr State Recognized = State::Ended;
  using Action = std::function<void(GestureRecognizer&)>;

  explicit GestureRecognizer(Action action = {});
  virtual ~GestureRecognizer() = default;
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  void addTarget(Action action);
  void removeAllTargets() { actions_.clear(); }
  State state() const { return state_; }
  View* view() const { return view_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  // Where the touch is now, in the view's coordinates (nullptr: the window's).
  Point locationInView(const View* view) const { return touch_.locationInView(view); }
  std::size_t numberOfTouches() const { return tracking_ ? 1 : 0; }
  // A tap meant for a control inside this recognizer's view goes to the control.
  virtual bool yieldsToControls() const { return false; }

  // The window delivers a touch sequence here, then calls reset().
  virtual void touchesBegan(const Touches& touches);
  virtual void touchesMoved(const Touches& touches);
  virtual void touchesEnded(const Touches& touches);
  virtual void touchesCancelled(const Touches& touches);
  virtual void reset();
  // Gives up on the current touches without telling the actions.
  void fail() { state_ = State::Failed; }

 protected:
  // Moving from Possible to Began or Ended asks the delegate first; a refusal fails.
  void setState(State state);
  const Touch& touch() const { return touch_; }

 private:
  friend class View;
  void attach(View* view) { view_ = view; }

  std::vector<Action> actions_;
  State state_ = State::Possible;
  View* view_ = nullptr;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool tracking_ = false;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  Touch touch_;
};

}  // namespace platform
