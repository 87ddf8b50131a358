/*
 * Encodes and decodes byte by byte: percentEncode asks keeps() whether a byte may stand as it is,
 * and percentDecode turns escapes back and checks the text as a whole at the end.
 */
#include "platform/foundation/PercentEncoding.h"

#include "platform/foundation/Strings.h"

namespace platform {

namespace {

bool inSet(std::string_view chars, unsigned char c) { return chars.find(static_cast<char>(c)) != std::string_view::npos; }

bool keeps(PercentEncodeSet set, unsigned char c) {
  if (c >= 0x80) return false;
  if (isAsciiAlnum(static_cast<char>(c))) return true;
  switch (set) {
    case PercentEncodeSet::URLLegal: return inSet("-_.!~*'();/?:@&=+$,", c);
    case PercentEncodeSet::URLLegalKeepingEscapes: return inSet("-_.!~*'();/?:@&=+$,%#[]", c);
    case PercentEncodeSet::FormField: return inSet("-._~/?", c);
    case PercentEncodeSet::Unreserved: return inSet("-._~", c);
  }
  return false;
}

}  // namespace

std::string percentEncode(std::string_view text, PercentEncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Unsigned, so that both halves index kHex from 0 to 15: byte 0xC3 gives "%C3".
    auto c = static_cast<unsigned char>(ch);
    if (keeps(set, c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // The "%" counts as one of the three: in "a%4" only two characters remain, so this fails
    // before reading past the end.
    if (text.size() - i < 3) return std::nullopt;
    int hi = hexDigitValue(text[i + 1]), lo = hexDigitValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // One character may span several escapes: "%C3%A9" passes, "%C3" alone does not.
  if (!isValidUTF8(out)) return std::nullopt;
  return out;
}

}  // namespace platform
