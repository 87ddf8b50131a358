/*
 * Measures text by fixed rules on code points, without glyph data. The text overloads end in the
 * one for AttributedString, which lets TextLayout break the lines in this font and then limits the
 * height.
 */
#include "platform/ui/Font.h"

#include <algorithm>

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextLayout.h"

namespace platform {

bool Font::isWide(char32_t cp) {
  // The last range has no upper end, so it also takes in the joining characters above 0x1F000.
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x2600 && cp <= 0x27BF) || cp >= 0x1F000;
}

bool Font::isJoining(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x200B && cp <= 0x200D) || (cp >= 0xFE00 && cp <= 0xFE0F) ||
         (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F) || (cp >= 0xE0100 && cp <= 0xE01EF);
}

double Font::advance(char32_t cp) const {
  // Must come before isWide: a skin-tone modifier such as 0x1F3FB passes both tests and would
  // otherwise add a full em.
  if (isJoining(cp)) return 0;
  if (isWide(cp)) return pointSize;
  // At 20 points a narrow character advances 11, or 12 in bold; Medium and Semibold measure as
  // Regular.
  return pointSize * (weight == FontWeight::Bold ? 0.6 : 0.55);
}

double Font::widthOfText(std::string_view s) const { return sizeOfText(s).width; }

Size Font::sizeOfText(std::string_view s, Size constraint, int maxLines) const {
  return sizeOfText(AttributedString(std::string(s)), constraint, maxLines);
}

Size Font::sizeOfText(std::string_view s, Size constraint, const ParagraphStyle& style, int maxLines) const {
  return sizeOfText(AttributedString(std::string(s), {{AttributeName::kParagraphStyle, style}}), constraint,
                    maxLines);
}

Size Font::sizeOfText(const AttributedString& text, Size constraint, int maxLines) const {
  Size size = TextLayout(text, constraint.width, *this, maxLines).usedSize();
  // A used height of 60 under a limit of 40 gives 40; the width is left as laid out.
  if (constraint.height > 0) size.height = std::min(size.height, constraint.height);
  return size;
}

}  // namespace platform
