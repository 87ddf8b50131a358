/*
 * Checks the static text helpers: digests, percent-encoding, trimming, validators, resource paths,
 * clock-based numbers, the web login query and text measuring. The plain conversions are compared
 * with fixed expected results, and the longer lists run as tables under SCOPED_TRACE so that a
 * failure names its row. Tests that depend on the bundle directory, the stored user or the clock
 * create a TestProcess first and keep it alive for the whole test. Where the result depends on the
 * current time, the expected value is built from a separate reading of the same clock.
 */
#include "channel/core/util/NSStringURLEncode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "channel/core/ShareVale.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "tests/channel/core/WCTestBundle.h"
#include "tests/support/TestProcess.h"

using channel::NSStringURLEncode;

namespace {

// The empty check is needed because find_first_not_of also returns npos for empty text, which
// would then pass as digits.
bool allDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Digests computed with md5sum, outside this code.
TEST(StringUtilsTest, SignsAreStandardMd5InLowerCaseHex) {
  struct {
    const char* text;
    const char* md5;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},  // over the UTF-8 bytes
      {"username=tester&appkey=pofr@!zel&logintime=1700000000", "8d74fb4bca6927bb8438ba9eacf24ff5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NSStringURLEncode::md5String(c.text), c.md5);
  }
  // The three calls use the same digest, name and key. Moving the time from ...678 to ...679
  // breaks the match, and so does writing the digest in upper case, so the comparison is
  // case-sensitive.
  EXPECT_TRUE(NSStringURLEncode::isSignWithUserName("aac7d2e56ffe5e5788724b665b461e8a", "vx_001", "k3y",
                                                    "1712345678"));
  EXPECT_FALSE(NSStringURLEncode::isSignWithUserName("aac7d2e56ffe5e5788724b665b461e8a", "vx_001", "k3y",
                                                     "1712345679"));
  EXPECT_FALSE(NSStringURLEncode::isSignWithUserName("AAC7D2E56FFE5E5788724B665B461E8A", "vx_001", "k3y",
                                                     "1712345678"));

  // 0x00 and 0x0f show that each byte gives two digits, leading zero included. The count is in
  // bytes, so 2 yields "000f", and a zero or negative count yields empty text instead of reading
  // the array.
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xab, 0xff};
  EXPECT_EQ(NSStringURLEncode::stringFromBytes(bytes, 4), "000fabff");
  EXPECT_EQ(NSStringURLEncode::stringFromBytes(bytes, 2), "000f");
  EXPECT_EQ(NSStringURLEncode::stringFromBytes(bytes, 0), "");
  EXPECT_EQ(NSStringURLEncode::stringFromBytes(bytes, -3), "");
}

TEST(StringUtilsTest, UrlEncodingLeavesOnlyLettersDigitsAndThreeMarks) {
  EXPECT_EQ(NSStringURLEncode::URLEncodedString("aZ09-_."), "aZ09-_.");
  // A space becomes %20, not "+", and even "~" is escaped, so a server must decode exactly this
  // form. The hex digits are in upper case.
  EXPECT_EQ(NSStringURLEncode::URLEncodedString(":/?#[]@!$ &'()*+,;=\"<>%{}|\\^~`"),
            "%3A%2F%3F%23%5B%5D%40%21%24%20%26%27%28%29%2A%2B%2C%3B%3D%22%3C%3E%25%7B%7D%7C%5C%5E%7E%60");
  // Characters beyond ASCII go as their GB 18030 bytes, not UTF-8.
  EXPECT_EQ(NSStringURLEncode::URLEncodedString("中a"), "%D6%D0a");
  // Escaping works on the converted bytes, not on characters: 0x39 and 0x36 are the ASCII digits 9
  // and 6 and stay as they are, while 0x94 and 0xFC become %94 and %FC.
  EXPECT_EQ(NSStringURLEncode::URLEncodedString("😀"), "%949%FC6");  // four bytes: 0x94 0x39 0xFC 0x36
  EXPECT_EQ(NSStringURLEncode::URLEncodedString(""), "");
  // These bytes are not valid UTF-8, so there is nothing to convert. The result is nullopt, which
  // a caller can tell from the empty text that empty input gives.
  EXPECT_EQ(NSStringURLEncode::URLEncodedString("\xff\xfe"), std::nullopt);
}

// Blanks here are spaces and tabs. A line break counts as content for isEmptyOrWhitespace and
// trimmedWhitespaceString, so "\n a \n" keeps even the spaces next to its breaks; only the
// AndNewline variant removes both kinds. Blanks between words stay in either case.
TEST(StringUtilsTest, TrimsBlanksAndLineBreaks) {
  EXPECT_TRUE(NSStringURLEncode::isEmptyOrWhitespace(""));
  EXPECT_TRUE(NSStringURLEncode::isEmptyOrWhitespace(" \t "));
  EXPECT_FALSE(NSStringURLEncode::isEmptyOrWhitespace(" \n "));
  EXPECT_FALSE(NSStringURLEncode::isEmptyOrWhitespace(" a "));
  EXPECT_EQ(NSStringURLEncode::trimmedWhitespaceString("\t a b \t"), "a b");
  EXPECT_EQ(NSStringURLEncode::trimmedWhitespaceString("\n a \n"), "\n a \n");
  EXPECT_EQ(NSStringURLEncode::trimmedWhitespaceAndNewlineString("\r\n\t a b \n "), "a b");
  EXPECT_EQ(NSStringURLEncode::trimmedWhitespaceAndNewlineString(" \n "), "");
}

TEST(StringUtilsTest, ValidatorsMatchTheWholeText) {
  struct Case {
    // One signature for the validators lets them share a table; `name` is there because a function
    // pointer says nothing useful in a trace.
    bool (*check)(std::string_view);
    const char* name;
    const char* text;
    bool expected;
  };
  // For isWeakPswd, true means that the text is accepted: it needs both a digit and a Latin
  // letter, six and 20 characters pass, and four and 21 fail. A good phone number with a blank
  // before it, or a good address with one after it, fails because the whole text has to match.
  const Case cases[] = {
      {&NSStringURLEncode::isTelephone, "phone", "13912345678", true},
      {&NSStringURLEncode::isTelephone, "phone", "15312345678", true},
      {&NSStringURLEncode::isTelephone, "phone", "18812345678", true},
      {&NSStringURLEncode::isTelephone, "phone", "13491234567", true},   // 1349 of the fourth pattern
      {&NSStringURLEncode::isTelephone, "phone", "01012345678", true},   // fixed line, Beijing
      {&NSStringURLEncode::isTelephone, "phone", "075512345678", true},  // fixed line, three-digit area
      {&NSStringURLEncode::isTelephone, "phone", "15412345678", false},  // 154 is in no pattern
      {&NSStringURLEncode::isTelephone, "phone", "17712345678", false},
      {&NSStringURLEncode::isTelephone, "phone", "1391234567", false},
      {&NSStringURLEncode::isTelephone, "phone", "139123456789", false},
      {&NSStringURLEncode::isTelephone, "phone", " 13912345678", false},
      {&NSStringURLEncode::isTelephone, "phone", "", false},
      {&NSStringURLEncode::isEmail, "email", "player@example.com", true},
      {&NSStringURLEncode::isEmail, "email", "Player.One+tag@Mail.Example.CN", true},  // read lower-cased
      {&NSStringURLEncode::isEmail, "email", "a@[192.168.0.1]", true},
      {&NSStringURLEncode::isEmail, "email", "\"quoted!name\"@example.com", true},
      {&NSStringURLEncode::isEmail, "email", "\"quoted name\"@example.com", false},  // no blank inside quotes
      {&NSStringURLEncode::isEmail, "email", "player@example", false},  // the domain needs a dot
      {&NSStringURLEncode::isEmail, "email", "player@", false},
      {&NSStringURLEncode::isEmail, "email", "@example.com", false},
      {&NSStringURLEncode::isEmail, "email", "two@@example.com", false},
      {&NSStringURLEncode::isEmail, "email", "a b@example.com", false},
      {&NSStringURLEncode::isEmail, "email", "player@example.com ", false},
      {&NSStringURLEncode::isWeakPswd, "password", "abc123", true},
      {&NSStringURLEncode::isWeakPswd, "password", "1a1s1g3t0l5x2m0d6j9a", true},   // 20 characters
      {&NSStringURLEncode::isWeakPswd, "password", "1a8u0r2y9t0j1v9e3t9hz", false}, // 21
      {&NSStringURLEncode::isWeakPswd, "password", "ab12", false},
      {&NSStringURLEncode::isWeakPswd, "password", "abcdefgh", false},  // no digit
      {&NSStringURLEncode::isWeakPswd, "password", "12345678", false},  // no Latin letter
      {&NSStringURLEncode::isWeakPswd, "password", "密码密码1a", true},  // six characters, not bytes
      {&NSStringURLEncode::isURL, "url", "http://example.com/a?b=c", true},
      {&NSStringURLEncode::isURL, "url", "pexaBox://open", true},
      {&NSStringURLEncode::isURL, "url", "my_app://x", true},  // "A-z" takes "_" too
      {&NSStringURLEncode::isURL, "url", "http://", true},
      {&NSStringURLEncode::isURL, "url", "http://a b", false},
      {&NSStringURLEncode::isURL, "url", "example.com", false},
      {&NSStringURLEncode::isURL, "url", "1http://x", false},
      {&NSStringURLEncode::isURL, "url", "", false},
      {&NSStringURLEncode::isNumber, "number", "12.5", true},
      {&NSStringURLEncode::isNumber, "number", "1.2.3", true},  // points are not counted
      {&NSStringURLEncode::isNumber, "number", ".", true},
      {&NSStringURLEncode::isNumber, "number", "12a", false},
      {&NSStringURLEncode::isNumber, "number", "-1", false},
      {&NSStringURLEncode::isNumber, "number", "", false},
  };
  for (const Case& c : cases) {
    // The quotes make a blank at either end of the text visible in the failure message.
    SCOPED_TRACE(std::string(c.name) + " \"" + c.text + "\"");
    EXPECT_EQ(c.check(c.text), c.expected);
  }
}

TEST(StringUtilsTest, ResourcePathsPointIntoTheSdkBundleOnlyWhenItIsThere) {
  corvtest::TestProcess app;
  EXPECT_EQ(NSStringURLEncode::getImagePath("close.png"), "close.png");
  EXPECT_EQ(NSStringURLEncode::getBundlePath(), app.bundleDir());
  ASSERT_TRUE(NSStringURLEncode::getSdkBundle());
  EXPECT_EQ(NSStringURLEncode::getSdkBundle()->bundlePath(), app.bundleDir());

  // An empty directory is enough to switch the answers. The same calls gave the main bundle a
  // moment ago, so the lookup must not keep its first result.
  std::filesystem::create_directories(app.bundleDir() / "WCSDK.bundle");
  EXPECT_EQ(NSStringURLEncode::getImagePath("close.png"), "WCSDK.bundle/close.png");
  EXPECT_EQ(NSStringURLEncode::getBundlePath(), app.bundleDir() / "WCSDK.bundle");
  ASSERT_TRUE(NSStringURLEncode::getSdkBundle());
  EXPECT_EQ(NSStringURLEncode::getSdkBundle()->bundlePath(), app.bundleDir() / "WCSDK.bundle");
}

TEST(StringUtilsTest, TimestampsAndOrderNumbersFollowTheClock) {
  corvtest::TestProcess app;
  const std::string seconds = NSStringURLEncode::getNowTimeTimestamp();
  // Read separately from the call above, so the comparison holds only while both fall in the same
  // rounded second. The timestamp is rounded, not cut: 100.6 gives 101.
  const double now = platform::secondsSince1970(platform::currentClock().now());
  EXPECT_TRUE(allDigits(seconds));
  EXPECT_EQ(std::stod(seconds), std::round(now));

  // Computed once and expected at the front of all 50 order numbers, so the clock must not move on
  // during the loop.
  const std::string milliseconds = std::to_string(static_cast<long long>(std::llround(now * 1000)));
  for (int i = 0; i < 50; ++i) {
    std::string order = NSStringURLEncode::getOrderNumber();
    SCOPED_TRACE(order);
    ASSERT_TRUE(allDigits(order));
    // Current times in milliseconds have 13 digits and the salt adds one to four, hence 14 to 17.
    ASSERT_GE(order.size(), 14u);
    ASSERT_LE(order.size(), 17u);
    ASSERT_EQ(order.substr(0, milliseconds.size()), milliseconds);
    std::string salt = order.substr(milliseconds.size());
    ASSERT_FALSE(salt.empty());
    // The salt is a plain number without padding: "0" and "7" are fine, "07" is not. Its length
    // therefore varies, and it can be cut off only by knowing the length of the time.
    EXPECT_TRUE(salt == "0" || salt[0] != '0') << "no leading zeros";
    EXPECT_LT(std::stoi(salt), 10000);
  }
}

TEST(StringUtilsTest, WebLoginQueryIsSignedOverUserNameAndTime) {
  corvtest::TestProcess app;
  // The game id in the query comes from this plist, and the one value 31 fills both gid and
  // gameid.
  wctest::writeWCPlist(app, platform::Value{{"VORLIX_GAMEID", "31"}});
  auto& share = channel::ShareVale::sharedInstance();
  share.setUserName("tester");
  share.setSid("s-77");
  // Taken before the query is built; the query reads the clock itself, so both must give the same
  // second or the time and the sign would differ.
  const std::string t = NSStringURLEncode::getNowTimeTimestamp();
  // The sign covers the user name, the key and the time. The game id, sid and device travel
  // unsigned, and the key itself does not appear in the query.
  const std::string sign =
      NSStringURLEncode::md5String("username=tester&appkey=pofr@!zel&logintime=" + t);
  EXPECT_EQ(NSStringURLEncode::getWebViewURLArgument(),
            "?gid=31&gameid=31&sid=s-77&username=tester&logintime=" + t + "&sign=" + sign + "&device=ios");
}

TEST(StringUtilsTest, MeasuresTextHeightAndMarksThePriceSign) {
  // The narrowing to float comes before the rounding up and can change the result: 16.0000000001
  // would round up to 17 as a double, but is 16 as a float.
  const double line13 = std::ceil(static_cast<float>(platform::Font::systemFontOfSize(13).lineHeight()));
  EXPECT_EQ(NSStringURLEncode::getHeightWithText("一行", 300, 0), line13);   // size 0 measures at 13
  EXPECT_EQ(NSStringURLEncode::getHeightWithText("一行", 300, -4), line13);
  // Empty text is as tall as one line, not zero, so a label keeps its height.
  EXPECT_EQ(NSStringURLEncode::getHeightWithText("", 300, 13), NSStringURLEncode::getHeightWithText("无", 300, 13));
  const double wrapped = NSStringURLEncode::getHeightWithText("这是一段需要折成好几行来显示的说明文字", 60, 13);
  // At about 13 points a character, some four fit into a width of 60, so the 19 characters need
  // about five lines. The check asks only for more than two, which leaves room for font
  // differences.
  EXPECT_GT(wrapped, 2 * line13);
  EXPECT_EQ(wrapped, std::ceil(wrapped));

  const platform::Font small = platform::Font::systemFontOfSize(12);
  platform::AttributedString price = NSStringURLEncode::getPriceAttribute("¥19.9", small);
  EXPECT_EQ(price.string(), "¥19.9");
  // The font is set on the first character alone. Index 1 carries no font attribute, so the digits
  // are left to whatever font the caller's label uses.
  const platform::AttributeValue* first = price.attributeAt(platform::AttributeName::kFont, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first->font(), small);
  EXPECT_EQ(price.attributeAt(platform::AttributeName::kFont, 1), nullptr);
  // Empty text has no first character to mark, and the result is empty as well.
  EXPECT_TRUE(NSStringURLEncode::getPriceAttribute("", small).empty());
}

}  // namespace
