/*
 * Remembers where the touch came down and fails once it strays too far, so a lift recognizes only
 * a gesture still Possible.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace platform {

namespace {
constexpr double kSlop = 10;
}

void TapGestureRecognizer::touchesBegan(const Touches& t) {
  GestureRecognizer::touchesBegan(t);
  start_ = touch().windowLocation;
}

void TapGestureRecognizer::touchesMoved(const Touches& t) {
  GestureRecognizer::touchesMoved(t);
  Point p = touch().windowLocation;
  // A move of (6, 8) measures exactly 10 and passes; (8, 8), about 11.3, fails.
  if (state() == State::Possible && std::hypot(p.x - start_.x, p.y - start_.y) > kSlop) fail();
}

void TapGestureRecognizer::touchesEnded(const Touches& t) {
  GestureRecognizer::touchesEnded(t);
  if (state() == State::Possible) setState(Recognized);
}

}  // namespace platform
