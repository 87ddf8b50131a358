#include "platform/ui/TextRange.h"

#include <algorithm>

namespace platform {

char32_t decodeUTF8(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra <= 0 || i + extra >= s.size()) {
    ++i;
    return c;
  }
  char32_t cp = extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
  for (int k = 1; k <= extra; ++k) {
    unsigned char next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  i += extra + 1;
  return cp;
}

std::size_t utf16Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) n += decodeUTF8(s, i) > 0xFFFF ? 2 : 1;
  return n;
}

std::size_t utf8Offset(std::string_view s, std::size_t utf16Offset) {
  std::size_t units = 0, i = 0;
  while (i < s.size()) {
    std::size_t at = i;
    std::size_t w = decodeUTF8(s, i) > 0xFFFF ? 2 : 1;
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
  std::size_t units = 0, last = 0;
  for (std::size_t i = 0; i < s.size() && units < utf16Offset;) {
    last = decodeUTF8(s, i) > 0xFFFF ? 2 : 1;
    units += last;
  }
  if (units == 0) return {0, 0};
  return {units - last, last};
}

}  // namespace platform
