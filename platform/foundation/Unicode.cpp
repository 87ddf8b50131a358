/*
 * Reads and writes UTF-8 one code point at a time and converts between byte offsets and UTF-16
 * units. Reading goes through nextCodePoint, which moves at least one byte even on malformed
 * input, so the loops built on it end. The measuring functions walk from the front of the text and
 * add up unitsOf for each character, so their cost grows with the distance walked. Encoding goes
 * through appendUTF8, which fromCodePoints and decodeUnicodeEscapes share.
 */
#include "platform/foundation/Unicode.h"

#include <algorithm>

#include "platform/foundation/Strings.h"

namespace platform {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t unitsOf(char32_t cp) { return cp > 0xFFFF ? 2 : 1; }

}  // namespace

// The caller must make sure that `i` is inside the text, as the first byte is read unchecked.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra;
  char32_t cp, min;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms, and bytes above 0xF4
  // because they would lead past U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3, cp = c & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacementCharacter;
  }
  if (i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return kReplacementCharacter;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char next = static_cast<unsigned char>(s[i + k]);
    if (!isContinuation(next)) {
      // Only the lead byte is consumed, so a valid character that follows a broken sequence is
      // still read.
      ++i;
      return kReplacementCharacter;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  // `min` is the smallest value that needs this many bytes: E0 80 80 decodes to 0, below 0x800,
  // and is refused as overlong.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacementCharacter;
  }
  i += extra + 1;
  return cp;
}

void appendUTF8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u32string toCodePoints(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) out += nextCodePoint(s, i);
  return out;
}

std::string fromCodePoints(std::u32string_view cps) {
  std::string out;
  for (char32_t cp : cps) appendUTF8(out, cp);
  return out;
}

std::size_t lengthInUTF16(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) n += unitsOf(nextCodePoint(s, i));
  return n;
}

std::size_t utf16OffsetOfByte(std::string_view s, std::size_t byteOffset) {
  return lengthInUTF16(s.substr(0, std::min(byteOffset, s.size())));
}

// In "a", an emoji and "b", the characters take 1, 2 and 1 units. The range {2, 1} starts inside
// the emoji, so the start moves back to byte 1 and the end to byte 5, giving {1, 4}. An empty
// range inside a pair takes the whole character as well, while one at the end of the text is valid
// and empty.
std::optional<ByteSpan> byteSpanOfUTF16(std::string_view s, UTF16Span span) {
  if (span.location > span.end()) return std::nullopt;  // the sum wrapped
  std::size_t units = 0, i = 0;
  // The start: the character holding unit `location` begins at or before it.
  while (i < s.size()) {
    std::size_t at = i;
    std::size_t w = unitsOf(nextCodePoint(s, i));
    if (units + w > span.location) {
      i = at;
      break;
    }
    units += w;
  }
  std::size_t from = i;
  if (units < span.location && i == s.size()) return std::nullopt;
  // The end: every character that begins before unit `end`.
  while (i < s.size() && units < span.end()) units += unitsOf(nextCodePoint(s, i));
  if (units < span.end()) return std::nullopt;
  return ByteSpan{from, i - from};
}

std::optional<std::string> substringWithUTF16Range(std::string_view s, UTF16Span span) {
  auto bytes = byteSpanOfUTF16(s, span);
  if (!bytes) return std::nullopt;
  return std::string(s.substr(bytes->offset, bytes->length));
}

std::size_t lastCodePointStart(std::string_view s) {
  if (s.empty()) return 0;
  // Every byte that is no continuation byte starts a character in a reading from the
  // front, so the last such byte within reach is where the last character starts,
  // unless what follows it does not read as one character.
  std::size_t lead = s.size() - 1;
  // Three steps back are enough, as a sequence has at most four bytes.
  for (std::size_t back = 0; back < 3 && lead > 0 && isContinuation(static_cast<unsigned char>(s[lead])); ++back)
    --lead;
  std::size_t i = lead;
  nextCodePoint(s, i);
  // If the character read from `lead` stops short of the end, the last byte is malformed and
  // counts as a character by itself. With "a" followed by E2 82, the cut-off sequence moves one
  // byte only, so the result is 2.
  return i == s.size() ? lead : s.size() - 1;
}

std::string_view droppingLastCodePoint(std::string_view s) { return s.substr(0, lastCodePointStart(s)); }

UTF16Span codePointBefore(std::string_view s, std::size_t utf16Offset) {
  std::size_t units = 0, last = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t w = unitsOf(nextCodePoint(s, i));
    // The first character that reaches the caret is the one to delete. With "a" and an emoji,
    // carets at 2 and 3 both give {1, 2}.
    if (units + w >= utf16Offset) {
      if (units >= utf16Offset) return {};  // the caret is at the start
      return {units, w};
    }
    units += w;
    last = w;
  }
  // A caret past the end stands at the end.
  return last ? UTF16Span{units - last, last} : UTF16Span{};
}

std::string decodeUnicodeEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\' || i + 1 >= text.size() || text[i + 1] != 'u') {
      out += text[i++];
      continue;
    }
    long v = hexNumberAt(text, i + 2, 4);
    if (v < 0) {
      // Only the backslash is copied here; the "u" and what follows are read again as ordinary
      // text.
      out += text[i++];
      continue;
    }
    if (v >= 0xD800 && v <= 0xDBFF) {
      long low = (i + 7 < text.size() && text[i + 6] == '\\' && text[i + 7] == 'u') ? hexNumberAt(text, i + 8, 4) : -1;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        appendUTF8(out, static_cast<char32_t>(0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00)));
        i += 12;
        continue;
      }
    }
    if (v >= 0xD800 && v <= 0xDFFF) {  // a lone half names no character
      out.append(text.substr(i, 6));
      i += 6;
      continue;
    }
    appendUTF8(out, static_cast<char32_t>(v));
    i += 6;
  }
  return out;
}

}  // namespace platform
