/*
 * Checks the helpers that convert hex colours, hex numbers, JSON, URL text and one-colour images,
 * and those that look up the screen rect and key window. The text conversions run from tables of
 * input and expected result, traced by input so that a failure names its row. The window tests
 * share a fixture holding a process, so screen and window state start fresh for each.
 */
#include <gtest/gtest.h>

#include "orvipay/tools/MMPTools.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

using namespace orvipay;

namespace {

using platform::Bytes;
using platform::Color;
using platform::Value;

TEST(MMPToolsTest, ColoursComeOnlyFromAHashAndSixHexDigits) {
  struct Case {
    const char* text;
    std::optional<Color> colour;
  };
  const Color orange = Color::rgba(1, 128 / 255.0, 0, 1);
  // The refused rows break one rule apiece: no '#', five digits, seven digits, a letter past F,
  // another sign in place of '#', a blank in place of a digit, no text.
  for (const Case& c : {Case{"#FF8000", orange}, Case{"#ff8000", orange}, Case{"#fF8000", orange},
                        Case{"#000000", Color::black()}, Case{"#ffffff", Color::white()}, Case{"FF8000", std::nullopt},
                        Case{"#FF800", std::nullopt}, Case{"#FF80000", std::nullopt}, Case{"#FF80G0", std::nullopt},
                        Case{"xFF8000", std::nullopt}, Case{"# F8000", std::nullopt}, Case{"", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MMPTools::colorWithHexStr(c.text), c.colour);
  }
}

TEST(MMPToolsTest, HexTextScansLikeTheSystemScanner) {
  struct Case {
    const char* text;
    double value;
  };
  // The scanned number is divided by 255 and not capped at 1. Leading blanks and a 0x are skipped,
  // the scan stops at the first character that is no hex digit ("1g" gives 1 / 255), and text
  // without a number gives 0. Twelve Fs stop at 4294967295, the largest unsigned 32-bit value,
  // instead of wrapping round.
  for (const Case& c : {Case{"ff", 1}, Case{"FF", 1}, Case{"80", 128 / 255.0}, Case{"0x1F", 31 / 255.0},
                        Case{"  a", 10 / 255.0}, Case{"1g", 1 / 255.0}, Case{"0x", 0}, Case{"zz", 0}, Case{"", 0},
                        Case{"-1", 0}, Case{"FFFFFFFFFFFF", 4294967295.0 / 255}}) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(MMPTools::floatWithHexStr(c.text), c.value);
  }
}

TEST(MMPToolsTest, JsonTurnsIntoDictionariesAndBackOnlyWhenTheTypesFit) {
  Value order{{"url", "https://pay.example/h5"}, {"count", 2}};
  struct Case {
    const char* text;
    Value dict;
  };
  // "{}" gives an empty dictionary while refused input gives none, so the two can be told apart.
  // The last row holds the byte FF, which valid UTF-8 does not contain.
  for (const Case& c : {Case{R"({"url":"https://pay.example/h5","count":2})", order}, Case{"{}", Value::dictionary()},
                        Case{"", {}}, Case{"[1,2]", {}}, Case{"\"text\"", {}}, Case{"12", {}}, Case{"{\"a\":", {}},
                        Case{"not json", {}}, Case{"{\"a\":\"\xff\"}", {}}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MMPTools::dictFromStr(c.text), c.dict);
    EXPECT_EQ(MMPTools::dictFromData(Value(platform::toBytes(c.text))), c.dict);
  }
  EXPECT_TRUE(MMPTools::dictFromData(order).isNone()) << "a dictionary is not data";
  EXPECT_TRUE(MMPTools::dictFromData(Value(R"({"a":1})")).isNone()) << "a string is not data";
  EXPECT_TRUE(MMPTools::dictFromData(Value()).isNone());

  auto data = MMPTools::dataFromDict(order);
  ASSERT_TRUE(data);
  // The exact bytes are compared: keys come out sorted, though `order` names url first, and
  // slashes are escaped.
  EXPECT_EQ(platform::toString(*data), R"({"count":2,"url":"https:\/\/pay.example\/h5"})");
  EXPECT_EQ(MMPTools::dictFromData(Value(*data)), order);
  EXPECT_EQ(MMPTools::dataFromDict(Value::array({1})), std::nullopt);
  EXPECT_EQ(MMPTools::dataFromDict(Value("{}")), std::nullopt);
  EXPECT_EQ(MMPTools::dataFromDict(Value()), std::nullopt);
}

TEST(MMPToolsTest, UrlEncodingLeavesOnlyUnreservedCharacters) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  // Escaping goes by UTF-8 byte with upper-case digits: 支 is the bytes E6 94 AF and becomes
  // %E6%94%AF. A blank becomes %20, not a plus sign.
  for (const Case& c :
       {Case{"abcXYZ019-._~", "abcXYZ019-._~"},
        Case{"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        Case{"a b\"<>{}|\\^`", "a%20b%22%3C%3E%7B%7D%7C%5C%5E%60"}, Case{"支付", "%E6%94%AF%E4%BB%98"}, Case{"", ""}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MMPTools::urlEncode(c.text), c.encoded);
  }
}

class MMPToolsWindowTest : public ::testing::Test {
 protected:
  corvtest::TestProcess process;
};

TEST_F(MMPToolsWindowTest, TheScreenRectIsUprightInEveryOrientation) {
  platform::Rect portrait = platform::Screen::mainScreen().bounds();
  EXPECT_EQ(MMPTools::screenRect(), portrait);
  platform::Application::sharedApplication().setStatusBarOrientation(platform::InterfaceOrientation::LandscapeLeft);
  // Makes sure the screen's own bounds did turn; otherwise the equality below would prove nothing.
  ASSERT_GT(platform::Screen::mainScreen().bounds().width(), platform::Screen::mainScreen().bounds().height());
  EXPECT_EQ(MMPTools::screenRect(), portrait);
}

TEST_F(MMPToolsWindowTest, TheKeyWindowIsTheFirstWindowOnlyWhenItFillsTheScreen) {
  EXPECT_EQ(MMPTools::keyWindow(), nullptr) << "no window at all";
  auto game = std::make_shared<platform::Window>();
  // Shown but not made key, so an answer of `game` can come only from its place as the first
  // window.
  game->setHidden(false);
  auto sdk = std::make_shared<platform::Window>();
  sdk->makeKeyAndVisible();
  EXPECT_EQ(MMPTools::keyWindow(), game) << "the first window wins when visible and full-screen";
  game->setHidden(true);
  EXPECT_EQ(MMPTools::keyWindow(), sdk);
  game->setHidden(false);
  // Visible again but too small, so the full-screen condition alone now rules it out.
  game->setFrame({0, 0, 100, 100});
  EXPECT_EQ(MMPTools::keyWindow(), sdk);
}

TEST(MMPToolsTest, AOneColourImageHasTheAskedSize) {
  auto image = MMPTools::imageWithColor(Color::white(1, 0.96), {1, 1});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (platform::Size{1, 1}));
  EXPECT_EQ(image->fillColor(), Color::white(1, 0.96));
  EXPECT_EQ(MMPTools::imageWithColor(Color::black(), {0, 5}), nullptr);
  EXPECT_EQ(MMPTools::imageWithColor(Color::black(), {-1, 5}), nullptr);
}

}  // namespace
