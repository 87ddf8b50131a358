// Font: a typeface size and weight, with the text metrics layout code needs. Nothing
// is drawn, so metrics are a fixed approximation of the system font: narrow
// characters take 0.55 em (0.6 em bold), wide ones (CJK, emoji) a full em, and a
// line is 1.2 em high. Plain value; thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Geometry.h"

namespace platform {

enum class FontWeight { Regular, Medium, Semibold, Bold };

struct Font {
  std::string name = ".SFUI";
  double pointSize = 17;
  FontWeight weight = FontWeight::Regular;

  static Font systemFontOfSize(double size, FontWeight weight = FontWeight::Regular) {
    return {".SFUI", size, weight};
  }
  static Font boldSystemFontOfSize(double size) { return systemFontOfSize(size, FontWeight::Bold); }
  static Font fontWithName(std::string name, double size) { return {std::move(name), size, FontWeight::Regular}; }

  double lineHeight() const { return pointSize * 1.2; }
  double widthOfText(std::string_view utf8) const;
  // The bounding size of the text wrapped within `constraint` (a zero or negative
  // width means unlimited), at most maxLines lines (0: no limit). Lines break at
  // "\n" and wherever the next character would pass the width.
  Size sizeOfText(std::string_view utf8, Size constraint = {}, int maxLines = 0) const;
  bool operator==(const Font&) const = default;
};

}  // namespace platform
