// Unicode: the project's UTF-8 text seen as code points, and measured in the UTF-16
// units that text inputs, ranges and lengths count in the screens. Nothing here splits
// a character: ranges that would cut a UTF-8 sequence or a surrogate pair take the
// whole character, and deleting backwards removes a whole code point. A malformed byte
// reads as one U+FFFD, one UTF-16 unit wide. Stateless; safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// A range of UTF-16 units, as a text input's selection or a match's range.
struct UTF16Span {
  std::size_t location = 0;
  std::size_t length = 0;
  std::size_t end() const { return location + length; }
  bool operator==(const UTF16Span&) const = default;
};

// The code point at byte `i`, moving `i` past it. Overlong forms, encoded surrogates,
// values past U+10FFFF and cut-off sequences read as U+FFFD and move one byte.
char32_t nextCodePoint(std::string_view utf8, std::size_t& i);
// Surrogates and values past U+10FFFF are written as U+FFFD.
void appendUTF8(std::string& out, char32_t codePoint);
std::u32string toCodePoints(std::string_view utf8);
std::string fromCodePoints(std::u32string_view codePoints);

// The length in UTF-16 units: two for a character past U+FFFF, one for any other.
std::size_t lengthInUTF16(std::string_view utf8);
// The UTF-16 offset of a byte offset (clamped to the text).
std::size_t utf16OffsetOfByte(std::string_view utf8, std::size_t byteOffset);
// The bytes of a UTF-16 range; an end inside a surrogate pair moves out to take the
// whole character. Nothing when the range reaches past the end of the text.
struct ByteSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
  bool operator==(const ByteSpan&) const = default;
};
std::optional<ByteSpan> byteSpanOfUTF16(std::string_view utf8, UTF16Span span);
// As -[NSString substringWithRange:], but whole characters only and no exception: nothing
// for a range past the end.
std::optional<std::string> substringWithUTF16Range(std::string_view utf8, UTF16Span span);

// The byte offset where the last code point of the text begins (0 for empty text).
std::size_t lastCodePointStart(std::string_view utf8);
// The text without its last code point: an emoji past U+FFFF goes whole, never half.
std::string_view droppingLastCodePoint(std::string_view utf8);
// What one press of delete removes before a caret at `utf16Offset` (clamped to the text):
// the code point before it, both units of a surrogate pair, and the whole pair if the
// caret stands inside one. Empty at the start of the text.
UTF16Span codePointBefore(std::string_view utf8, std::size_t utf16Offset);

// Decodes the escapes "\uXXXX" (four hexadecimal digits, either case) into UTF-8: an
// escaped surrogate pair ("\uD83D\uDE00") becomes its one character. Escapes that name
// no character, a lone surrogate among them, and any other backslash are kept as written.
std::string decodeUnicodeEscapes(std::string_view text);

}  // namespace platform
