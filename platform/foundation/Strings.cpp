/*
 * Byte-wise text helpers that take views and return either new strings or views into the caller's
 * text. Trimming and splitting copy nothing, so their results live only as long as the input. Case
 * folding and digit tests rest on the ASCII character functions, which leaves multi-byte
 * characters intact.
 */
#include "platform/foundation/Strings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

std::string toLower(std::string_view text) {
  std::string out(text);
  // The char argument selects the single-character overload, so this is no recursion.
  for (char& c : out) c = toLower(c);
  return out;
}

std::string toUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toUpper(c);
  return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (toLower(a[i]) != toLower(b[i])) return false;
  return true;
}

std::string_view trimmed(std::string_view text, std::string_view blanks) {
  std::size_t first = text.find_first_not_of(blanks);
  // Text made only of blanks gives an empty view at the end of the input, still pointing into it.
  if (first == std::string_view::npos) return text.substr(text.size());
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  // An empty separator would be found at the same place forever, and the loop below would not
  // advance.
  if (separator.empty()) return {text};
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size())
    pieces.push_back(text.substr(start, at - start));
  // The rest after the last separator is always added, even when empty, so the result has one
  // piece more than there are separators.
  pieces.push_back(text.substr(start));
  return pieces;
}

std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces = split(text, separator);
  return {pieces.begin(), pieces.end()};
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i) out += separator;
    out += pieces[i];
  }
  return out;
}

// One pass: replacing each occurrence where it stands moves the whole tail every time,
// which costs the square of the length for a text made of them. A replacement no longer
// than what it replaces is written into the text itself (each kept piece moves left once,
// never over text still to be searched), so a large text costs no second buffer.
std::string replacingAll(std::string text, std::string_view what, std::string_view with) {
  if (what.empty()) return text;
  std::size_t at = text.find(what);
  if (at == std::string::npos) return text;
  if (with.size() <= what.size()) {
    char* data = text.data();
    // Everything before out is finished text and everything from from on is unread. For "a--b--"
    // with "--" turned into "+", out goes 1, 2, 3, 4 and the text is cut to "a+b+".
    std::size_t out = at;
    std::size_t from = at;
    auto keep = [&](std::size_t end) {
      // Source and target may overlap when a piece moves by less than its length, which memcpy
      // does not allow.
      std::memmove(data + out, data + from, end - from);
      out += end - from;
    };
    for (; at != std::string::npos; at = text.find(what, from)) {
      keep(at);
      std::memcpy(data + out, with.data(), with.size());
      out += with.size();
      from = at + what.size();
    }
    keep(text.size());
    text.resize(out);
    return text;
  }
  std::string grown;
  // Reserves for the most matches that fit, so appending never reallocates. Ten bytes with a
  // 2-byte match and a 5-byte replacement reserve 10 + 5 * 3 = 25.
  grown.reserve(text.size() + text.size() / what.size() * (with.size() - what.size()));
  std::size_t from = 0;
  for (; at != std::string::npos; at = text.find(what, from)) {
    grown.append(text, from, at - from);
    grown.append(with);
    from = at + what.size();
  }
  grown.append(text, from);
  return grown;
}

bool isValidUTF8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    // Replies are mostly ASCII: eight bytes without a high bit are passed at once.
    if (n - i >= 8) {
      std::uint64_t word;
      // Copying avoids a misaligned read. If any of the eight bytes has its high bit set, one
      // character is decoded below and the fast test is tried again after it.
      std::memcpy(&word, text.data() + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    auto c = static_cast<std::uint8_t>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (n - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      auto cc = static_cast<std::uint8_t>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table, indexed by length, holds the smallest code point that needs that many bytes. C0
    // 80 decodes to 0, below 0x80, and is refused as overlong.
    if (cp < kMinimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

bool isDecimalText(std::string_view text, bool signAllowed) {
  // Only one sign is removed, so "+-5" fails on its second sign and a lone "-" fails as empty.
  if (signAllowed && !text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), isAsciiDigit);
}

}  // namespace platform
