/*
 * Exercises regular expressions over UTF-8 text whose matches are reported both as byte spans and
 * as UTF-16 spans. compiled() turns a pattern into a TextPattern and ranges() reduces its matches
 * to UTF-16 spans; the tests then search, replace or match whole texts. Characters outside the
 * basic plane are used throughout because bytes, UTF-16 units and code points count them
 * differently. The last test shares one compiled pattern between threads.
 */
#include "platform/foundation/TextPattern.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/TextForms.h"

using namespace platform;

namespace {

// For patterns that are expected to compile; the test for bad patterns calls
// TextPattern::compile() itself, as a failure here is recorded as a test failure. The pattern is
// moved out of the result.
TextPattern compiled(std::string_view pattern, PatternOptions options = {}) {
  auto p = TextPattern::compile(pattern, options);
  EXPECT_TRUE(p.ok()) << pattern << ": " << (p.ok() ? Error{} : p.error());
  return *std::move(p);
}

std::vector<UTF16Span> ranges(const TextPattern& p, std::string_view text) {
  std::vector<UTF16Span> out;
  for (const TextMatch& m : p.matches(text)) out.push_back(m.whole().utf16);
  return out;
}

// U+1F389 beside U+1F600 in the emoji block; U+4E2D is no emoji at all.
constexpr std::string_view kParty = "\xF0\x9F\x8E\x89";
using corvtest::cat;
using corvtest::kGrin;
using corvtest::kZhong;

}  // namespace

TEST(TextPattern, EmojiRangesMatchWholeCodePoints) {
  // In UTF-16 units "hi" covers 0 and 1, the first emoji 2 and 3, the Chinese character 4 and the
  // second emoji 5 and 6. In bytes the first emoji starts at 2 as well but is four long.
  std::string text = cat({"hi", kGrin, kZhong, kParty, "!"});
  for (std::string_view pattern : {"[\\x{1F300}-\\x{1FAFF}]", "[\\U0001F300-\\U0001FAFF]",
                                   "[\\u2600-\\u27BF\\U0001F300-\\U0001F77F\\U0001F900-\\U0001F9FF]",
                                   "[\\uD83C\\uDF00-\\uD83E\\uDEFF]"}) {
    TextPattern emoji = compiled(pattern);
    EXPECT_EQ(emoji.replacingMatches(text, ""), cat({"hi", kZhong, "!"})) << pattern;
    auto found = emoji.matches(text);
    ASSERT_EQ(found.size(), 2u) << pattern;
    EXPECT_EQ(found[0].whole().utf16, (UTF16Span{2, 2}));
    EXPECT_EQ(found[0].whole().bytes, (ByteSpan{2, 4}));
    EXPECT_EQ(found[1].whole().utf16, (UTF16Span{5, 2}));
    EXPECT_EQ(found[1].text(text), kParty);
  }
  // "." and counted repeats take characters, not bytes or UTF-16 units.
  EXPECT_TRUE(compiled("^.{3}$").matchesWhole(cat({"a", kGrin, "b"})));
  // The text is six bytes long, so a match here would mean that "." had taken single bytes.
  EXPECT_FALSE(compiled("^.{6}$").matchesWhole(cat({"a", kGrin, "b"})));
  // Malformed bytes match nothing and stop nothing.
  EXPECT_EQ(compiled("[\\x{1F300}-\\x{1FAFF}]").replacingMatches(cat({"\xF0\x9F", kGrin, "\xFF"}), ""),
            "\xF0\x9F\xFF");
}

TEST(TextPattern, ThePatternsTheScreensCheckInputWith) {
  const std::string email =
      R"RE((?:[a-z0-9!#$%\&'*+/=?\^_`{|}~-]+(?:\.[a-z0-9!#$%\&'*+/=?\^_`{|}~-]+)*|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*")@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*[a-z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))RE";
  struct Case {
    std::string pattern;
    std::string text;
    bool whole;
  } cases[] = {
      {R"(^(?=.*\d.*)(?=.*[a-zA-Z].*).{6,20}$)", "abc123", true},
      {R"(^(?=.*\d.*)(?=.*[a-zA-Z].*).{6,20}$)", "abcdef", false},
      {R"(^(?=.*\d.*)(?=.*[a-zA-Z].*).{6,20}$)", "123456", false},
      {R"(^(?=.*\d.*)(?=.*[a-zA-Z].*).{6,20}$)", "a1", false},
      {R"(^(?=.*\d.*)(?=.*[a-zA-Z].*).{6,20}$)", cat({"a1", kGrin, kGrin, kGrin, kGrin}), true},
      {R"([a-zA-z]+://[^\s]*)", "http://example.com/a?b=1", true},
      {R"([a-zA-z]+://[^\s]*)", "my_app://open", true},  // "A-z" takes "_" as written
      {R"([a-zA-z]+://[^\s]*)", "http://a b", false},
      {R"([a-zA-z]+://[^\s]*)", "://x", false},
      {R"(^1(3[0-9]|5[0-35-9]|8[025-9])\d{8}$)", "13812345678", true},
      {R"(^1(3[0-9]|5[0-35-9]|8[025-9])\d{8}$)", "1381234567", false},
      {R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)", "13512345678", true},
      {R"(^0(10|2[0-5789]|\d{3})\d{7,8}$)", "01012345678", true},
      {R"(^0(10|2[0-5789]|\d{3})\d{7,8}$)", "0101234", false},
      {email, "player.one@example.com", true},
      {email, "a@b@example.com", false},
  };
  // The phone patterns fail on length: "1381234567" has seven digits after its prefix where eight
  // are needed, and "0101234" has four after the area code where at least seven are. "a1" with
  // four emoji passes because it is six characters, the lower limit.
  for (const Case& c : cases) EXPECT_EQ(compiled(c.pattern).matchesWhole(c.text), c.whole) << c.pattern << " / " << c.text;

  // Lazy quantifiers take the shortest match.
  auto brace = compiled(R"(\{.*?\})").firstMatch("pre{\"a\":1}{\"b\":2}");
  ASSERT_TRUE(brace);
  // The match is 7 bytes long and starts after "pre"; a greedy ".*" would have run on to the last
  // brace and taken 14.
  EXPECT_EQ(brace->whole().bytes, (ByteSpan{3, 7}));
  std::string order = "a=1&orvipay_exterface_invoke_assign_sign=XYZ&b=2";
  // The closing "&" belongs to the match and goes with it, while the one before the name stays and
  // keeps the two remaining parameters apart.
  EXPECT_EQ(compiled("orvipay_exterface_invoke_assign_sign=(.+?)&").replacingMatches(order, ""), "a=1&b=2");
  std::string data = "<x><request_token>T-1</request_token></x>";
  auto token = compiled("<request_token>.*?</request_token>").firstMatch(data);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->text(data), "<request_token>T-1</request_token>");
}

TEST(TextPattern, ReplacementTemplatesGroupsAndOptions) {
  TextPattern pair = compiled("(\\w+)=(\\w*)");
  EXPECT_EQ(pair.numberOfCaptureGroups(), 2u);
  EXPECT_EQ(pair.replacingMatches("a=1&b=", "$2:$1"), "1:a&:b");
  // The template reads \$1\\$0 once the C++ escapes are gone: an escaped dollar sign, a plain "1",
  // an escaped backslash and then the whole match.
  EXPECT_EQ(pair.replacingMatches("a=1", "\\$1\\\\$0"), "$1\\a=1");
  EXPECT_EQ(pair.replacingMatches("a=1", "$12"), "a2");  // no group 12: group 1, then "2"
  TextPattern optional = compiled("a(x)?b");
  auto m = optional.firstMatch("ab");
  ASSERT_TRUE(m);
  // A group that took no part in the match is marked as such, while its text reads as empty, so
  // callers who care about the difference must check the flag.
  EXPECT_FALSE(m->groups[1].matched);
  EXPECT_EQ(m->text("ab", 1), "");
  EXPECT_EQ(optional.replacingMatches("ab", "[$1]"), "[]");
  // Empty matches: one at each place where nothing else matches, the search moving on.
  EXPECT_EQ(ranges(compiled("a*"), "baab"), (std::vector<UTF16Span>{{0, 0}, {1, 2}, {3, 0}, {4, 0}}));
  // After the empty match at 0 the search steps over the whole emoji to 2. A match at 1 would lie
  // inside the surrogate pair.
  EXPECT_EQ(ranges(compiled("x*"), cat({kGrin})), (std::vector<UTF16Span>{{0, 0}, {2, 0}}));
  EXPECT_EQ(ranges(compiled("z"), ""), std::vector<UTF16Span>{});

  EXPECT_FALSE(compiled("abc").contains("ABC"));
  EXPECT_TRUE(compiled("abc", {.caseInsensitive = true}).contains("xABCx"));
  EXPECT_FALSE(compiled("a.b").contains("a\nb"));
  EXPECT_TRUE(compiled("a.b", {.dotMatchesLineSeparators = true}).contains("a\nb"));
  EXPECT_FALSE(compiled("^b").contains("a\nb"));
  EXPECT_TRUE(compiled("^b", {.anchorsMatchLines = true}).contains("a\nb"));
  // \d and \s follow Unicode: a full-width digit and an ideographic space count.
  EXPECT_TRUE(compiled("^\\d$").matchesWhole("\xEF\xBC\x91"));
  EXPECT_TRUE(compiled("^\\s$").matchesWhole("\xE3\x80\x80"));
}

TEST(TextPattern, PatternsThatDoNotCompileAreErrors) {
  // In order: an open group, an open class, a repeat with its bounds reversed, half of a surrogate
  // pair, a lookbehind without a fixed length and a code point past U+10FFFF.
  for (std::string_view bad : {"(", "[a-", "a{2,1}", "\\uD83D", "(?<=a+)b", "\\x{110000}"}) {
    auto p = TextPattern::compile(bad);
    ASSERT_FALSE(p.ok()) << bad;
    EXPECT_EQ(p.error().domain, ErrorDomain::kFormat);
    EXPECT_EQ(p.error().code, static_cast<int>(ErrorCode::Malformed));
    EXPECT_NE(p.error().description.find(std::string(bad)), std::string::npos) << p.error().description;
  }
}

TEST(TextPattern, TheEmojiKeyDeletesAWholeEmojiSequenceBeforeTheCaret) {
  // The comment bar's delete key: the first match ending at the caret goes whole; with
  // none, the code point before the caret (never half of a surrogate pair).
  const std::string base = "[\\u2600-\\u27BF\\U0001F300-\\U0001F77F\\U0001F900-\\U0001F9FF]";
  // Longer alternatives come first because the first one that matches wins. With the plain class
  // in front, a skin tone, itself inside that class, would match separately and be deleted alone.
  // A heart would match without its U+FE0F, leaving no match that ends at the caret.
  TextPattern sequence = compiled("[\\U0001F1E6-\\U0001F1FF][\\U0001F1E6-\\U0001F1FF]|" + base +
                                  "[\\U0001F3FB-\\U0001F3FF]|" + base + "\\uFE0F|" + base);
  auto deleteBefore = [&](const std::string& text) {
    std::size_t caret = lengthInUTF16(text);
    // Scanning from the start keeps the pieces of a sequence together; a search begun just before
    // the caret could land in the middle of one.
    for (const TextMatch& m : sequence.matches(text)) {
      if (m.whole().utf16.end() == caret) return m.whole().utf16;
    }
    return codePointBefore(text, caret);
  };
  // Each text begins with "a", one UTF-16 unit, so the deleted span has to start at 1 and leave
  // exactly "a" in front of it.
  struct Case {
    std::string text;
    std::size_t removed;  // UTF-16 units
  } cases[] = {
      {cat({"a", "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3"}), 4},  // a flag: two regional indicators
      {cat({"a", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB"}), 4},  // thumbs up with a skin tone
      {cat({"a", "\xE2\x9D\xA4\xEF\xB8\x8F"}), 2},          // a heart with U+FE0F
      {cat({"a", kGrin}), 2},
      {cat({"a", "\xF0\x9F\xA9\xB0"}), 2},                  // U+1FA70, outside the classes: still whole
      {cat({"a", kZhong}), 1},
      {"ab", 1},
  };
  for (const Case& c : cases) {
    UTF16Span gone = deleteBefore(c.text);
    EXPECT_EQ(gone, (UTF16Span{1, c.removed})) << testing::PrintToString(c.text);
    EXPECT_EQ(substringWithUTF16Range(c.text, {0, gone.location}), "a");
  }
}

TEST(TextPattern, OneCompiledPatternServesSeveralThreads) {
  TextPattern emoji = compiled("[\\x{1F300}-\\x{1FAFF}]");
  std::string text = cat({"x", kGrin, "y", kParty});
  std::vector<std::thread> threads;
  // One int per thread, so no two threads write the same memory. A vector<bool> would pack the
  // flags into shared bytes.
  std::vector<int> ok(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while the threads run. The pattern and
    // the text are shared by reference and stay alive until the joins below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) ok[t] += emoji.replacingMatches(text, "") == "xy";
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(ok, std::vector<int>(4, 200));
}
