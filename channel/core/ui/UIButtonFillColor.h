// UIButtonFillColor: buttons whose background follows their state through one-colour
// images, and the image-and-title arrangement of the SDK's icon buttons. Main thread
// only.
#pragma once

#include <memory>

#include "platform/ui/Color.h"

namespace platform {
class Button;
class Image;
}  // namespace platform

namespace channel {

class UIButtonFillColor {
 public:
  // Where the image sits against the title.
  enum EdgeInsetsStyle { Top = 0, Left = 1, Bottom = 2, Right = 3 };

  static std::shared_ptr<platform::Image> imageWithColor(platform::Color color);
  // The button's background image for the state is a 1 × 1 image of the colour.
  static void setBackgroundColor(platform::Button& button, platform::Color color, unsigned state);
  // Sets the image and title insets so that the image sits above, left of, below or
  // right of the title with `space` points between them; other styles set nothing.
  static void layoutButtonWithEdgeInsetsStyle(platform::Button& button, int style, double space);
};

}  // namespace channel
