// Responder: what receives touches and can hold the keyboard focus (views, view
// controllers). Touches an object does not handle go to its next responder, as on
// the phone. Main thread only.
#pragma once

#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/ui/Geometry.h"

namespace platform {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen. The pointers are valid while the event is delivered.
struct Touch {
  Point windowLocation;
  Point previousWindowLocation;
  TouchPhase phase = TouchPhase::Began;
  View* view = nullptr;      // the view the touch began in
  Window* window = nullptr;
  int tapCount = 1;
  TimePoint timestamp;

  Point locationInView(const View* view) const;  // nullptr: the window
  Point previousLocationInView(const View* view) const;
};

using Touches = std::vector<Touch>;

class Responder {
 public:
  virtual ~Responder() = default;

  virtual Responder* nextResponder() const { return nullptr; }
  virtual void touchesBegan(const Touches& touches);
  virtual void touchesMoved(const Touches& touches);
  virtual void touchesEnded(const Touches& touches);
  virtual void touchesCancelled(const Touches& touches);

  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder() { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  virtual bool resignFirstResponder() { return true; }
  virtual bool isFirstResponder() const { return false; }
};

}  // namespace platform
