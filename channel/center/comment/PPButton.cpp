/*
 * Accepts a point within the inset bounds or one the base button accepts, so positive insets never
 * shrink the touch area.
 */
#include "channel/center/comment/PPButton.h"

namespace channel {

bool PPButton::pointInside(platform::Point point) const {
  if (bounds().inset(touchInsets_).contains(point)) return true;
  return platform::Button::pointInside(point);
}

}  // namespace channel
