#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/TextRange.h"

namespace platform {

namespace {

bool isWide(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x2600 && cp <= 0x27BF) || cp >= 0x1F000;
}

}  // namespace

double Font::widthOfText(std::string_view s) const { return sizeOfText(s).width; }

Size Font::sizeOfText(std::string_view s, Size constraint, int maxLines) const {
  double narrow = pointSize * (weight == FontWeight::Bold ? 0.6 : 0.55);
  double limit = constraint.width > 0 ? constraint.width : 0;
  std::vector<double> lines{0};
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = decodeUTF8(s, i);
    if (cp == '\n') {
      lines.push_back(0);
      continue;
    }
    double w = isWide(cp) ? pointSize : narrow;
    if (limit > 0 && lines.back() > 0 && lines.back() + w > limit) lines.push_back(0);
    lines.back() += w;
  }
  std::size_t count = lines.size();
  if (maxLines > 0) count = std::min<std::size_t>(count, maxLines);
  double width = *std::max_element(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
  if (limit > 0) width = std::min(width, limit);
  double height = lineHeight() * static_cast<double>(count);
  if (constraint.height > 0) height = std::min(height, constraint.height);
  return {std::ceil(width), std::ceil(height)};
}

}  // namespace platform
