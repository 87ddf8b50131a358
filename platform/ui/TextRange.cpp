/*
 * Turns UTF-16 offsets into byte offsets by walking code points from the start of the string, and
 * edits by joining the pieces around the range.
 */
#include "platform/ui/TextRange.h"

#include <algorithm>

namespace platform {

char32_t decodeUTF8(std::string_view s, std::size_t& i) { return nextCodePoint(s, i); }

std::size_t utf16Length(std::string_view s) { return lengthInUTF16(s); }

std::size_t utf8Offset(std::string_view s, std::size_t utf16Offset) {
  std::size_t units = 0, i = 0;
  while (i < s.size()) {
    std::size_t at = i;
    std::size_t w = nextCodePoint(s, i) > 0xFFFF ? 2 : 1;
    // In "a", a four-byte emoji and "b", offset 2 falls inside the pair and gives byte 1; offset 3
    // gives byte 5.
    if (units + w > utf16Offset) return at;
    units += w;
  }
  return s.size();
}

std::string replaceRange(std::string_view s, TextRange range, std::string_view replacement) {
  std::size_t from = utf8Offset(s, range.location);
  std::size_t to = std::max(from, utf8Offset(s, range.end()));
  std::string out(s.substr(0, from));
  out.append(replacement);
  out.append(s.substr(to));
  return out;
}

TextRange rangeOfCharacterBefore(std::string_view s, std::size_t utf16Offset) {
  return codePointBefore(s, utf16Offset);
}

}  // namespace platform
