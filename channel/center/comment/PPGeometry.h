// PPGeometry: the small measures the emoji keyboard and the comment input share: one
// device pixel, rectangles moved in without going negative, the largest scroll offset
// by the content insets, colours from hexadecimal text and the screen's size class.
// Main thread only (they read the main screen).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {
class ScrollView;
}

namespace channel {

class PPGeometry {
 public:
  // 1 / the main screen's scale, read once.
  static double onePixelWidth();
  // The rectangle moved in by `insets`, its width and height never below 0.
  static platform::Rect rectInsetClamped(platform::Rect rect, platform::EdgeInsets insets);
  // The offset that shows the content's far ends, by the content insets as set.
  static platform::Point maximumContentOffset(const platform::ScrollView& scrollView);
  // Nothing for text shorter than 6 characters; longer text is read after its first
  // character (the number sign).
  static std::optional<platform::Color> colorWithRGBString(std::string_view text, double alpha = 1);
  static platform::Color colorWithRGBHex(std::uint32_t hex, double alpha = 1);
  // The screen's portrait size class: 320 x 480 → 0, 320 x 568 → 1, 375 x 667 → 2,
  // 414 x 736 → 3, 375 x 812 → 4, any other → −1.
  static int physicalSize(platform::Size portrait);
  static int physicalSize();
};

}  // namespace channel
