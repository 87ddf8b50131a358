// The project's one string toolbox: ASCII character classes and case folding, trimming,
// splitting, joining and replacing. Protocol text (header names, schemes, hex, order
// strings) is ASCII, so nothing here reads the locale. Stateless; safe from any thread.
// For prefixes and suffixes use std::string_view's starts_with / ends_with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The blanks of C's isspace in the "C" locale.
inline constexpr std::string_view kWhitespace = " \t\n\r\f\v";
// The blanks around a header field, a cookie pair or an XML text: no form feed or vertical tab.
inline constexpr std::string_view kLineBlanks = " \t\r\n";

constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isAsciiAlnum(char c) { return isAsciiAlpha(c) || isAsciiDigit(c); }
constexpr bool isHexDigit(char c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr bool isWhitespace(char c) { return kWhitespace.find(c) != std::string_view::npos; }

// The length of the line end starting at `at` in UTF-8 text, as a regular expression's
// "." (which crosses none) and "$" know line ends: LF, VT, FF, CR, CR LF (2), NEL, LS
// and PS; 0 where none starts.
constexpr std::size_t lineEndLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const auto c = static_cast<unsigned char>(text[at]);
  if (c == '\r') return text.substr(at + 1).starts_with('\n') ? 2 : 1;
  if (c >= '\n' && c <= '\r') return 1;
  const std::string_view rest = text.substr(at);
  if (rest.starts_with("\xC2\x85")) return 2;
  return rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9") ? 3 : 0;
}

// The value of a hexadecimal digit, or -1 for any other character.
constexpr int hexDigitValue(char c) {
  if (isAsciiDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The number written by the `count` hexadecimal digits at `at` (at most 8 of them), or -1
// when the text ends first or one of them is no hexadecimal digit.
constexpr long hexNumberAt(std::string_view text, std::size_t at, std::size_t count) {
  if (count == 0 || count > 8 || at > text.size() || text.size() - at < count) return -1;
  long v = 0;
  for (std::size_t k = 0; k < count; ++k) {
    int d = hexDigitValue(text[at + k]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// ASCII case folding; bytes outside A-Z / a-z (UTF-8 included) are left as they are.
constexpr char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char toUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The text without the leading and trailing characters found in `blanks`.
std::string_view trimmed(std::string_view text, std::string_view blanks = kWhitespace);

// The pieces between separators; empty pieces are kept, so "" gives {""} and "a&&b"
// gives {"a", "", "b"}. An empty separator gives the whole text. The pieces view
// `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);

// As -[NSString componentsSeparatedByString:]: split, as owned strings.
std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator);

std::string joined(const std::vector<std::string>& pieces, std::string_view separator);

// Every occurrence of `what`, left to right and not overlapping, replaced by `with`;
// text that a replacement brings in is not searched again. An empty `what` changes nothing.
std::string replacingAll(std::string text, std::string_view what, std::string_view with);

// Well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool isValidUTF8(std::string_view text);

// One or more ASCII digits, after an optional "+" or "-" when `signAllowed`: an integer
// as a reply may give it in a text ("42", "-7").
bool isDecimalText(std::string_view text, bool signAllowed = true);

}  // namespace platform
