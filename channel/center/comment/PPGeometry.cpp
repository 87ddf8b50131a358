/*
 * Computes measures and colours from the arguments or the main screen, with no state but the pixel
 * width kept from the first call.
 */
#include "channel/center/comment/PPGeometry.h"

#include <algorithm>
#include <string>

#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace channel {

double PPGeometry::onePixelWidth() {
  static const double width = 1 / platform::Screen::mainScreen().scale();
  return width;
}

// The origin moves by the full left and top insets even when the size is clamped: a width of 10
// with insets of 8 on both sides comes to -6 and becomes 0, while x still grows by 8.
platform::Rect PPGeometry::rectInsetClamped(platform::Rect rect, platform::EdgeInsets insets) {
  platform::Rect r{{rect.origin.x + insets.left, rect.origin.y + insets.top},
                   {rect.size.width - insets.left - insets.right, rect.size.height - insets.top - insets.bottom}};
  r.size.width = std::max(r.size.width, 0.0);
  r.size.height = std::max(r.size.height, 0.0);
  return r;
}

platform::Point PPGeometry::maximumContentOffset(const platform::ScrollView& scrollView) {
  platform::EdgeInsets e = scrollView.contentInset();
  platform::Size content = scrollView.contentSize();
  platform::Size b = scrollView.bounds().size;
  // Content 1000 high with a bottom inset of 20 in bounds of 600 gives 420. Content only 300 high
  // would give -280, so the top inset takes over: with 64 the result is -64, the resting place of
  // short content.
  return {std::max(content.width + e.right - b.width, -e.left), std::max(content.height + e.bottom - b.height, -e.top)};
}

std::optional<platform::Color> PPGeometry::colorWithRGBString(std::string_view text, double alpha) {
  if (text.size() < 6) return std::nullopt;
  // "#FF6A3D" and "FF6A3D" read alike.
  std::string_view digits = text.size() > 6 ? text.substr(1) : text;
  // Read as far as the text is hexadecimal, as a scanner would; no digits reads 0.
  std::uint32_t value = 0;
  for (char c : digits) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    // Reading stops at the first other character and keeps what it has: "12G456" gives 0x12, a
    // very dark blue. With more than six digits the last six count, since colorWithRGBHex() looks
    // at the low 24 bits.
    if (d < 0) break;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return colorWithRGBHex(value, alpha);
}

platform::Color PPGeometry::colorWithRGBHex(std::uint32_t hex, double alpha) {
  return platform::Color::rgba(((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha);
}

int PPGeometry::physicalSize(platform::Size s) {
  // Sorting the sides makes a landscape size match too: 667 x 375 gives 2. The comparison is
  // exact, so a size that is off by a fraction gives -1.
  double w = std::min(s.width, s.height), h = std::max(s.width, s.height);
  struct Class {
    double w, h;
    int value;
  } classes[] = {{320, 480, 0}, {320, 568, 1}, {375, 667, 2}, {414, 736, 3}, {375, 812, 4}};
  for (const auto& c : classes) {
    if (c.w == w && c.h == h) return c.value;
  }
  return -1;
}

int PPGeometry::physicalSize() { return physicalSize(platform::Screen::mainScreen().bounds().size); }

}  // namespace channel
