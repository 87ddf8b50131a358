/*
 * Pins down the text helpers: ASCII case folding, character classes, hex and decimal parsing, line
 * ends, trimming, splitting, joining, replacing and UTF-8 validation. Each test calls the
 * functions directly, mostly through tables of inputs and expected results, and shares no state
 * with the others. The edges matter most here: empty text, positions at or past the end, bytes
 * above 0x7F and sequences cut short.
 */
#include "platform/foundation/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

using namespace platform;

TEST(Strings, FoldsCaseOfAsciiLettersOnly) {
  EXPECT_EQ(toLower("Content-TYPE: 9Z"), "content-type: 9z");
  EXPECT_EQ(toUpper("appId_7"), "APPID_7");
  // UTF-8 bytes are above 0x7F and pass untouched, whatever the locale would say.
  EXPECT_EQ(toLower("ÄÉ收银台"), "ÄÉ收银台");
  EXPECT_EQ(toUpper("é"), "é");
  EXPECT_TRUE(equalsIgnoringCase("Set-Cookie", "set-cookie"));
  EXPECT_FALSE(equalsIgnoringCase("Set-Cookie", "Set-Cookie2"));
  EXPECT_FALSE(equalsIgnoringCase("[", "{"));  // 0x5B and 0x7B differ by the case bit alone
}

TEST(Strings, ClassifiesAsciiCharacters) {
  for (char c : std::string_view("09afAF")) EXPECT_TRUE(isHexDigit(c)) << c;
  // These are the neighbours of the accepted ranges: "/" and ":" enclose the digits, "@" and "`"
  // come just before "A" and "a", "G" and "g" just after "F" and "f". \xC3 is negative where char
  // is signed, so it must not slip through a comparison or a table index.
  for (char c : std::string_view("gG/:@` \xC3")) EXPECT_FALSE(isHexDigit(c)) << c;
  EXPECT_EQ(hexDigitValue('0'), 0);
  EXPECT_EQ(hexDigitValue('a'), 10);
  EXPECT_EQ(hexDigitValue('F'), 15);
  EXPECT_EQ(hexDigitValue('g'), -1);
  // The position skips the backslash and the "u", so the four digits start at index 2.
  EXPECT_EQ(hexNumberAt("\\uD83D", 2, 4), 0xD83D);
  EXPECT_EQ(hexNumberAt("0001F600", 0, 8), 0x1F600);
  // -1 covers, in order, text shorter than the count, a character that is no hex digit, a start
  // past the end, a count of zero and a count of nine, one digit more than the longest accepted
  // above.
  for (auto [text, at, count] : {std::tuple{"12", 0, 3}, {"1g", 0, 2}, {"12", 3, 1}, {"12", 0, 0}, {"123456789", 0, 9}}) {
    EXPECT_EQ(hexNumberAt(text, at, count), -1) << text << " " << at << " " << count;
  }
  EXPECT_TRUE(isAsciiAlnum('z') && isAsciiAlnum('Q') && isAsciiAlnum('5'));
  EXPECT_FALSE(isAsciiAlnum('_') || isAsciiAlnum('\xC3'));
  for (char c : kWhitespace) EXPECT_TRUE(isWhitespace(c));
  EXPECT_FALSE(isWhitespace('\0'));
  EXPECT_FALSE(isWhitespace('x'));
  for (std::string_view text : {"0", "42", "-7", "+30001"}) EXPECT_TRUE(isDecimalText(text)) << text;
  for (std::string_view text : {"", "-", "+", "1.5", " 1", "1 ", "0x1", "--1", "1-"}) EXPECT_FALSE(isDecimalText(text)) << text;
  // With false as the second argument a sign is refused; by default one leading sign is allowed,
  // but not without digits after it.
  EXPECT_TRUE(isDecimalText("12", false));
  EXPECT_FALSE(isDecimalText("-1", false));
}

TEST(Strings, KnowsTheLineEndsOfARegularExpressionsDot) {
  // Lengths are in bytes: U+0085 takes two in UTF-8, U+2028 and U+2029 three, and "\r\n" counts as
  // a single end of two.
  for (auto [text, length] : {std::pair<std::string_view, std::size_t>{"\n", 1}, {"\v", 1}, {"\f", 1}, {"\r", 1},
                              {"\r\n", 2}, {"\u0085", 2}, {"\u2028", 3}, {"\u2029", 3}}) {
    EXPECT_EQ(lineEndLength(std::string("x") + std::string(text), 1), length) << static_cast<int>(text[0]);
  }
  // Near misses: U+00C2 is encoded C3 82, U+2027 differs from U+2028 in its last byte alone, and
  // the last two are sequences cut short, where reading on would pass the end of the text.
  for (std::string_view text : {"x", "\t", " ", "\u00C2", "\u2027", "\xC2", "\xE2\x80"}) EXPECT_EQ(lineEndLength(text, 0), 0u) << text;
  EXPECT_EQ(lineEndLength("\n", 1), 0u);
}

TEST(Strings, TrimsOnlyTheBlanksItIsGiven) {
  struct Case {
    std::string_view text, blanks, want;
  } cases[] = {
      {"  a b \t", kWhitespace, "a b"},
      {"\r\n\t ", kWhitespace, ""},
      {"", kWhitespace, ""},
      {"\fvalue\v", kWhitespace, "value"},
      {"\fvalue\v", kLineBlanks, "\fvalue\v"},
      {" name=v\r\n", " \t", "name=v\r\n"},
  };
  // Trimming stops at the first character outside the given set. In " name=v\r\n" the newline is
  // not in " \t", so the end stays whole although the leading space goes.
  for (const Case& c : cases) EXPECT_EQ(trimmed(c.text, c.blanks), c.want) << '"' << c.text << '"';
}

TEST(Strings, SplitsKeepingEmptyPiecesAndJoinsBack) {
  using Pieces = std::vector<std::string_view>;
  EXPECT_EQ(split("", "&"), Pieces{""});
  // Three separators give four pieces. Dropping the empty ones would break the round trip through
  // joined() below.
  EXPECT_EQ(split("a&&b&", "&"), (Pieces{"a", "", "b", ""}));
  // A two-character separator matches as a unit, so the quote in front of "c" stays in its piece.
  EXPECT_EQ(split("a\"&b=\"c\"&", "\"&"), (Pieces{"a", "b=\"c", ""}));
  EXPECT_EQ(split("a&b", ""), Pieces{"a&b"});
  EXPECT_EQ(joined({"a", "", "b"}, ", "), "a, , b");
  EXPECT_EQ(joined({}, ";"), "");
  const std::string text = "x;y;;z";
  EXPECT_EQ(joined(componentsSeparatedByString(text, ";"), ";"), text);
}

TEST(Strings, ReplacesEveryOccurrenceOnce) {
  std::string many, manyRemoved, manyLonger;
  // Five thousand matches in one text exercise a replacement that shrinks the result and one that
  // makes it grow.
  for (int i = 0; i < 5000; ++i) {
    many += "k" + std::to_string(i) + "&bizcontext=%7B%7D";
    manyRemoved += "k" + std::to_string(i);
    manyLonger += "k" + std::to_string(i) + "&bizcontext=%7B%22x%22%7D";
  }
  struct Case {
    std::string text, what, with, expected;
  };
  const Case cases[] = {
      {"$Id$-$Id$", "$Id$", "42", "42-42"},
      // What a replacement brings in is not searched again.
      {"aa", "a", "aa", "aaaa"},
      {"xorvipayorvipayy", "orvipay", "", "xy"},
      {"oorvipayrvipay", "orvipay", "", "orvipay"},
      {"aaa", "aa", "x", "xa"},  // left to right, not overlapping
      {"abc", "", "-", "abc"},
      {"abc", "abcd", "-", "abc"},
      {"abc", "abc", "", ""},
      {"", "a", "b", ""},
      {many, "&bizcontext=%7B%7D", "", manyRemoved},
      {many, "%7B%7D", "%7B%22x%22%7D", manyLonger},
  };
  for (const Case& c : cases) {
    // The text is cut to 40 characters because the long cases would flood the trace.
    SCOPED_TRACE(c.text.substr(0, 40) + " / " + c.what);
    EXPECT_EQ(replacingAll(c.text, c.what, c.with), c.expected);
  }
}

// Long ASCII runs are passed eight bytes at a time: what follows or interrupts a run is
// still read byte by byte, wherever it falls against the eight.
TEST(Strings, ValidatesUTF8WhereverASequenceFallsAgainstAnAsciiRun) {
  // Seventeen characters: two full groups of eight and one over, so a sequence placed after the
  // run starts at offset 1 of the third group. The shorter prefixes of 8 and 7 put the bad bytes
  // at the start of a group or across its border.
  const std::string run = "0123456789_abcdef";
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {run, true},
      {run + "é", true},
      {"é" + run + "收银台" + run, true},
      {run + "\xF0\x9F\x98\x80", true},                  // a four-byte sequence after the run
      {run + "\xC3", false},                             // cut short at the end
      {run.substr(0, 8) + "\xC3\x28" + run, false},      // a bad continuation right after eight
      {run.substr(0, 7) + "\xE0\x80\x80" + run, false},  // overlong, across the eight
      {run + "\xED\xA0\x80", false},                     // a surrogate
      {run + "\xF4\x90\x80\x80", false},                 // past U+10FFFF
      {run + "\x80" + run, false},                       // a lone continuation byte
      {run + "\xFF", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidUTF8(c.text), c.valid) << c.text;
}
