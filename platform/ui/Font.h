// Font: a typeface size and weight, with the text metrics layout code needs. Nothing
// is drawn, so metrics are a fixed approximation of the system font: narrow
// characters advance 0.55 em (0.6 em bold), wide ones (CJK, emoji) a full em, marks
// that join the character before them take no room, and a line is 1.2 em high. Text wraps as TextLayout lays it out. Plain value; thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Geometry.h"
#include "platform/ui/ParagraphStyle.h"

namespace platform {

class AttributedString;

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
  // How far the character moves the pen.
  double advance(char32_t codePoint) const;
  static bool isWide(char32_t codePoint);
  // Combining marks, variation selectors, zero-width joiners and non-joiners, skin-tone
  // modifiers and tag characters: they belong to the character before them.
  static bool isJoining(char32_t codePoint);
  double widthOfText(std::string_view utf8) const;
  // The bounding size of the text laid out within `constraint` (a width of 0 or less:
  // no wrapping; a height above 0 cuts it), at most maxLines lines (0: no limit), not
  // rounded. An empty text is one empty line high.
  Size sizeOfText(std::string_view utf8, Size constraint = {}, int maxLines = 0) const;
  // The same with the paragraph's line and paragraph spacing, alignment and breaking.
  Size sizeOfText(std::string_view utf8, Size constraint, const ParagraphStyle& style, int maxLines = 0) const;
  // An attributed text, in this font where a run names none.
  Size sizeOfText(const AttributedString& text, Size constraint = {}, int maxLines = 0) const;
  bool operator==(const Font&) const = default;
};

}  // namespace platform
