// TextRange: ranges of text counted in UTF-16 code units, the way text inputs report
// selections and edits, over UTF-8 strings; the code points and their UTF-16 units are
// the foundation's (Unicode.h). Stateless helpers; thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/foundation/Unicode.h"

namespace platform {

using TextRange = UTF16Span;

// Decodes the code point at byte i and moves i past it; a malformed byte reads as U+FFFD.
char32_t decodeUTF8(std::string_view s, std::size_t& i);
std::size_t utf16Length(std::string_view utf8);
// The byte offset of a UTF-16 offset (clamped to the text; an offset inside a surrogate
// pair gives the pair's start).
std::size_t utf8Offset(std::string_view utf8, std::size_t utf16Offset);
// The range clamped to the text, then replaced by `replacement`.
std::string replaceRange(std::string_view utf8, TextRange range, std::string_view replacement);
// The range of the last code point before utf16Offset (a surrogate pair counts as one).
TextRange rangeOfCharacterBefore(std::string_view utf8, std::size_t utf16Offset);

}  // namespace platform
