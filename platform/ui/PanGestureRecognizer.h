// PanGestureRecognizer: a continuous drag. It begins once the finger has moved 10
// points, changes with each move and ends when the finger lifts. The translation is
// measured from where the finger came down (or from the last setTranslation).
// Main thread only.
#pragma once

#include <functional>

#include "platform/ui/GestureRecognizer.h"

namespace platform {

class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;

  Point translationInView(const View* view) const;
  void setTranslation(Point translation, const View* view);
  // Points per second of the last move (in window coordinates), taking each move as
  // one 60 Hz frame.
  Point velocityInView(const View* view) const;
  // Asked with the movement so far when the pan would begin; false fails it, so that a
  // recognizer further out (a pager around a list) can take the drag instead.
  std::function<bool(Point translation)> beginsWith;
  std::size_t maximumNumberOfTouches = 1;
  std::size_t minimumNumberOfTouches = 1;

  void touchesBegan(const Touches& touches) override;
  void touchesMoved(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;

 private:
  Point start_;
  Point lastMove_;
};

}  // namespace platform
