#include "platform/foundation/Unicode.h"

#include <gtest/gtest.h>

#include "tests/support/TextForms.h"

using namespace platform;

namespace {

using corvtest::cat;
using corvtest::kGrin;
using corvtest::kZhong;

}  // namespace

TEST(Unicode, DecodesWholeCodePointsAndReadsMalformedBytesOneByOne) {
  std::string text = cat({"a", kZhong, kGrin, "\xC3\xA9"});
  EXPECT_EQ(toCodePoints(text), (std::u32string{U'a', 0x4E2D, 0x1F600, 0xE9}));
  EXPECT_EQ(fromCodePoints(toCodePoints(text)), text);
  struct Case {
    std::string_view bytes;
    std::size_t codePoints;
  } malformed[] = {
      {"\xF0\x9F\x98", 3},      // cut off
      {"\xC0\xAF", 2},          // overlong "/"
      {"\xED\xA0\xBD", 3},      // an encoded surrogate
      {"\xF4\x90\x80\x80", 4},  // past U+10FFFF
      {"\x80x", 2},             // a stray continuation byte
  };
  for (const Case& c : malformed) {
    std::u32string cps = toCodePoints(c.bytes);
    EXPECT_EQ(cps.size(), c.codePoints) << testing::PrintToString(c.bytes);
    EXPECT_EQ(cps[0], kReplacementCharacter);
    EXPECT_EQ(lengthInUTF16(c.bytes), c.codePoints);
  }
  std::string out;
  appendUTF8(out, 0xD800);
  appendUTF8(out, 0x110000);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Unicode, CountsAndCutsInUTF16UnitsWithoutSplittingACharacter) {
  std::string text = cat({"a", kGrin, "b", kZhong});  // units: a=0, grin=1-2, b=3, zhong=4
  EXPECT_EQ(lengthInUTF16(text), 5u);
  EXPECT_EQ(lengthInUTF16(""), 0u);
  EXPECT_EQ(utf16OffsetOfByte(text, 5), 3u);
  EXPECT_EQ(utf16OffsetOfByte(text, 999), 5u);
  struct Case {
    UTF16Span span;
    std::optional<std::string> want;
  } cases[] = {
      {{0, 1}, "a"},
      {{1, 2}, std::string(kGrin)},
      {{1, 1}, std::string(kGrin)},  // half a pair takes the whole character
      {{2, 1}, std::string(kGrin)},
      {{2, 2}, cat({kGrin, "b"})},
      {{3, 2}, cat({"b", kZhong})},
      {{5, 0}, ""},
      {{0, 5}, text},
      {{4, 2}, std::nullopt},  // past the end
      {{6, 0}, std::nullopt},
      {{1, SIZE_MAX}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(substringWithUTF16Range(text, c.span), c.want) << c.span.location << "+" << c.span.length;
  }
  EXPECT_EQ(byteSpanOfUTF16(text, {3, 1}), (ByteSpan{5, 1}));
}

TEST(Unicode, DeletingBackwardsTakesTheWholeLastCodePoint) {
  struct Case {
    std::string text;
    std::string_view want;
  } cases[] = {
      {cat({"ok", kGrin}), "ok"},
      {cat({"ok", kZhong}), "ok"},
      {"ok\xC3\xA9", "ok"},
      {std::string(kGrin), ""},
      {"ok", "o"},
      {"", ""},
      {"ok\xF0\x9F\x98", "ok\xF0\x9F"},  // a cut-off sequence goes byte by byte
      {"\x80\x80", "\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(droppingLastCodePoint(c.text), c.want) << testing::PrintToString(c.text);

  std::string text = cat({"a", kGrin, "b"});
  struct Caret {
    std::size_t caret;
    UTF16Span removes;
  } carets[] = {
      {0, {0, 0}}, {1, {0, 1}}, {3, {1, 2}}, {2, {1, 2}},  // inside the pair: the whole pair
      {4, {3, 1}}, {99, {3, 1}},                           // past the end: the last character
  };
  for (const Caret& c : carets) EXPECT_EQ(codePointBefore(text, c.caret), c.removes) << c.caret;
  EXPECT_EQ(codePointBefore("", 3), (UTF16Span{0, 0}));
}

TEST(Unicode, DecodesUnicodeEscapesJoiningSurrogatePairs) {
  struct Case {
    std::string_view escaped;
    std::string want;
  } cases[] = {
      {"\\uD83D\\uDE20", "\xF0\x9F\x98\xA0"},  // the emoji keyboard's stored form
      {"\\ud83d\\ude0a", "\xF0\x9F\x98\x8A"},
      {"a\\u4e2db", cat({"a", kZhong, "b"})},
      {"\\u0041\\u00e9", "A\xC3\xA9"},
      {"\\uD83D", "\\uD83D"},                // a lone high half
      {"\\uDE20x", "\\uDE20x"},              // a lone low half
      {"\\uD83D\\u0041", "\\uD83DA"},        // a high half before no low half
      {"\\u12", "\\u12"},                    // too few digits
      {"\\u12G4", "\\u12G4"},
      {"\\x41\\n\\", "\\x41\\n\\"},           // other escapes are not read
      {"\\\\u0041", "\\A"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUnicodeEscapes(c.escaped), c.want) << c.escaped;
}
