#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/TextTestSupport.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

using uitest::BackedText;

const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units

}  // namespace

namespace platform {
// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the same
// namespace as AttributedString. It prints attribute names without values, so two strings that
// differ just in a value look the same in a failure message.
static void PrintTo(const AttributedString& s, std::ostream* out) {
  *out << '"' << s.string() << '"';
  for (auto& run : s.runs()) {
    *out << " {" << run.range.location << "," << run.range.length << ":";
    for (auto& [name, value] : run.attributes) *out << " " << name;
    *out << "}";
  }
}
}  // namespace platform

namespace {

Font font10() { return Font::systemFontOfSize(10); }

// Cuts each line's range back out of the source text, which checks the ranges as well as the line
// breaks. Newline characters fall outside the ranges, while the space at a wrap point stays with
// the line it ends, as in "hello ".
std::vector<std::string> lineTexts(const AttributedString& text, const TextLayout& layout) {
  std::vector<std::string> out;
  for (auto& line : layout.lines()) out.push_back(text.substring(line.range).string());
  return out;
}

TEST(AttributedString, RunsSplitMergeAndInherit) {
  AttributedString s("price 19.99", {{AttributeName::kFont, font10()}});
  s.addAttribute(AttributeName::kFont, Font::systemFontOfSize(20), {0, 1});
  // "19.99" starts at 6 and is 5 long, so the strike cuts the 10 point stretch {1, 10} in two.
  // With the larger first letter that makes three runs.
  s.addAttribute(AttributeName::kStrikethroughStyle, UnderlineStyle::Single, {6, 5});
  ASSERT_EQ(s.runs().size(), 3u);
  EXPECT_EQ(s.runs()[0].range, (TextRange{0, 1}));
  EXPECT_EQ(s.runs()[1].range, (TextRange{1, 5}));
  EXPECT_EQ(s.runs()[2].range, (TextRange{6, 5}));
  EXPECT_EQ(s.attributeAt(AttributeName::kStrikethroughStyle, 8)->underlineStyle(), UnderlineStyle::Single);

  // Taking the strike off again leaves runs that are equal, which merge.
  s.removeAttribute(AttributeName::kStrikethroughStyle, s.rangeOfAll());
  ASSERT_EQ(s.runs().size(), 2u);
  TextRange effective;
  // The lookup at 3 also reports the whole run around it, here all that follows the first letter.
  EXPECT_EQ(*s.attributeAt(AttributeName::kFont, 3, &effective)->font(), font10());
  EXPECT_EQ(effective, (TextRange{1, 10}));

  // Inserted characters take the attributes of the character before them, or of the
  // first one they replace.
  s.replaceCharacters({1, 0}, "$");
  EXPECT_EQ(s.string(), "p$rice 19.99");
  EXPECT_EQ(s.attributeAt(AttributeName::kFont, 1)->font()->pointSize, 20);
  s.replaceCharacters({0, 2}, "P");
  EXPECT_EQ(s.string(), "Price 19.99");
  EXPECT_EQ(s.attributeAt(AttributeName::kFont, 0)->font()->pointSize, 20);
  // "P" replaced two 20 point characters, so the runs are {0, 1} and {1, 10} again.
  EXPECT_EQ(s.runs().size(), 2u);

  // The length of 100 reaches past the end, so the five units that are there come back, and their
  // run counts from the start of the new string.
  AttributedString tail = s.substring({6, 100});
  EXPECT_EQ(tail.string(), "19.99");
  EXPECT_EQ(tail, AttributedString("19.99", {{AttributeName::kFont, font10()}}));
}

TEST(AttributedString, RangesCountUtf16AndNeverSplitACharacter) {
  AttributedString s("a" + kGrin + "b");
  // One unit each for "a" and "b" and two for the emoji; counting UTF-8 bytes would give 6.
  EXPECT_EQ(s.length(), 4u);
  // Half of the surrogate pair widens to the whole character.
  s.addAttribute(AttributeName::kForegroundColor, Color::white(), {2, 1});
  TextRange effective;
  ASSERT_NE(s.attributeAt(AttributeName::kForegroundColor, 1, &effective), nullptr);
  EXPECT_EQ(effective, (TextRange{1, 2}));
  EXPECT_EQ(s.substring({1, 1}).string(), kGrin);

  // Ranges past the end are cut to the text; a "not found" location touches nothing.
  s.addAttribute(AttributeName::kBackgroundColor, Color::black(), {3, 50});
  EXPECT_EQ(s.runs().back().range, (TextRange{3, 1}));
  AttributedString before = s;
  // The location is the largest size_t, so adding the length wraps round: -1 + 5 gives 4, which is
  // exactly the length of this text. Range code must test the location before it trusts such a
  // sum.
  s.addAttribute("x", 1, {static_cast<std::size_t>(-1), 5});
  s.replaceCharacters({static_cast<std::size_t>(-1), 2}, "");
  EXPECT_EQ(s, before);
  EXPECT_EQ(s.attributeAt(AttributeName::kFont, 99), nullptr);
}

TEST(AttributedString, CustomAttributesReadBackAsStretches) {
  // Displayed emoji backed by their plain text, between plain characters: the way a
  // comment box extracts what to send.
  AttributedString s("hi ");
  AttributedString emoji(kGrin, {{"TextBacked", std::make_shared<BackedText>(":grin:")}});
  s.append(emoji);
  s.append(AttributedString("!"));
  s.append(AttributedString(kGrin, {{"TextBacked", std::make_shared<BackedText>(":grin:")}}));

  std::string plain;
  std::vector<TextRange> stretches;
  // The callback also runs for stretches that lack the attribute, with a null value, and in text
  // order. That is what lets one pass rebuild the whole plain text.
  s.enumerateAttribute("TextBacked", s.rangeOfAll(), [&](const AttributeValue* v, TextRange r) {
    stretches.push_back(r);
    auto backed = v ? v->object<BackedText>() : nullptr;
    plain += backed ? backed->string : s.substring(r).string();
  });
  EXPECT_EQ(plain, "hi :grin:!:grin:");
  EXPECT_EQ(stretches, (std::vector<TextRange>{{0, 3}, {3, 2}, {5, 1}, {6, 2}}));
  EXPECT_EQ(s.attributeAt("TextBacked", 3)->object<BackedText>()->string, ":grin:");
  // Asking a value for a type it doesn't hold gives null instead of a misread object.
  EXPECT_EQ(s.attributeAt("TextBacked", 3)->object<Font>(), nullptr);

  std::vector<TextRange> none;
  s.enumerateAttribute("TextBacked", {2, 0}, [&](const AttributeValue*, TextRange r) { none.push_back(r); });
  EXPECT_TRUE(none.empty());
}

// One text laid out at one width, with the lines expected from top to bottom. A width of 0 means
// no limit, so only newlines break the text.
struct WrapCase {
  std::string text;
  double width;
  std::vector<std::string> lines;
};

TEST(TextLayout, NarrowerWidthsGiveMoreLines) {
  // 10 pt: narrow characters 5.5 wide, wide ones 10, lines 12 high.
  const std::string ni = "\xE4\xBD\xA0", hao = "\xE5\xA5\xBD";  // two CJK characters
  // This string and the next two hold two code points each, yet every one of them must stay whole
  // and measure as a single wide character.
  const std::string thumbs = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // U+1F44D U+1F3FD
  const std::string heart = "\xE2\x9D\xA4\xEF\xB8\x8F";              // U+2764 U+FE0F
  const std::string flag = "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3";    // U+1F1E8 U+1F1F3
  // At 40, "hello w" takes 38.5 but one more letter makes 44, so the line goes back to the last
  // space. At 20 three letters take 16.5 and four take 22; no word fits, so the words themselves
  // are cut. For "ok" and two wide characters at 25, the first three come to 21 and the fourth
  // would make 31.
  std::vector<WrapCase> cases = {
      {"hello world", 0, {"hello world"}},
      {"hello world", 60.5, {"hello world"}},  // an exact fit stays on one line
      {"hello world", 40, {"hello ", "world"}},
      {"hello world", 20, {"hel", "lo ", "wor", "ld"}},
      {ni + hao + ni + hao, 25, {ni + hao, ni + hao}},
      {ni + hao + ni + hao, 10, {ni, hao, ni, hao}},
      {"ok" + ni + hao, 25, {"ok" + ni, hao}},
      {kGrin + kGrin, 15, {kGrin, kGrin}},
      {thumbs + thumbs, 15, {thumbs, thumbs}},  // a skin tone stays with its emoji
      {thumbs + thumbs, 20, {thumbs + thumbs}},
      {heart + "ok", 11, {heart, "ok"}},
      {flag + flag + flag, 25, {flag + flag, flag}},  // two regional indicators are one flag
      {"a\r\nb\rc", 0, {"a", "b", "c"}},
      {"a\n\nb", 0, {"a", "", "b"}},
      {"a\n", 0, {"a", ""}},
      {"", 30, {""}},
  };
  for (auto& c : cases) {
    AttributedString text(c.text);
    TextLayout layout(text, c.width, font10());
    EXPECT_EQ(lineTexts(text, layout), c.lines) << "\"" << c.text << "\" at " << c.width;
    // Empty text and the empty line after a last newline count as full lines, so even "" is 12
    // high.
    EXPECT_DOUBLE_EQ(layout.usedSize().height, 12.0 * c.lines.size()) << c.text;
    EXPECT_LE(layout.usedSize().width, c.width > 0 ? c.width : 1e9) << c.text;
  }
}

TEST(TextLayout, SpacingFontsAndMaxLinesSetTheHeight) {
  ParagraphStyle spaced;
  spaced.lineSpacing = 5;
  spaced.paragraphSpacing = 7;
  Font f = font10();
  // Line spacing goes between lines, paragraph spacing after a paragraph, nothing
  // after the last line.
  EXPECT_DOUBLE_EQ(f.sizeOfText("hello world", {40, 0}, spaced).height, 12 + 5 + 12);
  EXPECT_DOUBLE_EQ(f.sizeOfText("hello world", {0, 0}, spaced).height, 12);
  EXPECT_DOUBLE_EQ(f.sizeOfText("a\nb", {}, spaced).height, 12 + 5 + 7 + 12);
  // At 20 the text would need four lines; the limit of 2 keeps two of them and the one gap
  // between.
  EXPECT_DOUBLE_EQ(f.sizeOfText("hello world", {20, 0}, spaced, 2).height, 12 + 5 + 12);
  // Four lines need 48, and the height is cut to the 30 allowed, not rounded down to the 24 of two
  // whole lines.
  EXPECT_DOUBLE_EQ(f.sizeOfText("hello world", {20, 30}).height, 30);

  // A line is as high as its tallest font; a run without a font takes the default.
  AttributedString mixed("big small");
  mixed.addAttribute(AttributeName::kFont, Font::systemFontOfSize(20), {0, 3});
  Size one = mixed.boundingSize({}, 0, f);
  EXPECT_DOUBLE_EQ(one.height, 24);
  EXPECT_DOUBLE_EQ(one.width, 3 * 11 + 6 * 5.5);
  // "big " takes 33 + 5.5 = 38.5 and fits in 40, so "small" goes to a second line, which has only
  // the 10 point font and is 12 high.
  EXPECT_DOUBLE_EQ(mixed.boundingSize({40, 0}, 0, f).height, 24 + 12);
}

TEST(TextLayout, CaretsFollowTheText) {
  AttributedString text("hello world");
  // At 40 the lines are "hello " and "world", so index 6 starts the second one.
  TextLayout layout(text, 40, font10());
  EXPECT_EQ(layout.caretRect(0), (Rect{0, 0, 2, 12}));
  EXPECT_EQ(layout.caretRect(5), (Rect{27.5, 0, 2, 12}));
  EXPECT_EQ(layout.caretRect(6), (Rect{0, 12, 2, 12})) << "a wrap point belongs to the next line";
  EXPECT_EQ(layout.caretRect(11), (Rect{27.5, 12, 2, 12}));
  EXPECT_EQ(layout.caretRect(99), layout.caretRect(11));
  // The range covers the end of the first line and the start of the second, and the result is one
  // box round both. It ends at 27.5, the end of "hello", so the space at the wrap adds no width.
  EXPECT_EQ(layout.rectForRange({2, 6}), (Rect{0, 0, 27.5, 24}));

  ParagraphStyle centred;
  centred.alignment = TextAlignment::Center;
  AttributedString mid("ab", {{AttributeName::kParagraphStyle, centred}});
  // "ab" is 11 wide, which leaves (31 - 11) / 2 = 10 on each side.
  EXPECT_EQ(TextLayout(mid, 31, font10()).caretRect(0).minX(), 10);

  AttributedString lines("a\n");
  EXPECT_EQ(TextLayout(lines, 0, font10()).caretRect(2), (Rect{0, 12, 2, 12})) << "after a newline";
}

using AttributedViews = uitest::UITest;

// A price whose currency sign is larger, a list price struck through, and a backed
// emoji: what the pay and coupon screens put in their labels and buttons.
AttributedString priceText() {
  // The literal is split after \xA5 because a hex escape takes in every hex digit that follows and
  // would swallow the "19". In UTF-16 units the sign is at 0, the number at 1 to 5, the space at 6
  // and the emoji at 7 and 8; the ranges below depend on this.
  AttributedString s("\xC2\xA5" "19.99 " + kGrin, {{AttributeName::kFont, Font::systemFontOfSize(14)}});
  s.addAttribute(AttributeName::kFont, Font::systemFontOfSize(20), {0, 1});
  s.addAttribute(AttributeName::kStrikethroughStyle, UnderlineStyle::Single, {1, 5});
  s.addAttribute(AttributeName::kForegroundColor, Color::rgba(1, 0.5, 0.25), {1, 5});
  s.addAttribute("TextBacked", std::make_shared<BackedText>(":grin:"), {7, 2});
  return s;
}

TEST_F(AttributedViews, LabelsKeepTheirRunsAndMeasureByWidth) {
  auto label = std::make_shared<Label>(Rect{10, 100, 200, 40});
  root->view()->addSubview(label);
  label->setAttributedText(priceText());
  UIDriver driver;
  auto found = driver.find<Label>(Query::text("\xC2\xA5" "19.99 " + kGrin));
  // Each call to priceText() makes its own BackedText, so these comparisons can't rest on both
  // strings sharing one object.
  EXPECT_EQ(found->attributedText(), priceText());
  EXPECT_EQ(found->attributedText().runs(), priceText().runs());
  EXPECT_EQ(found->attributedText().attributeAt("TextBacked", 8)->object<BackedText>()->string, ":grin:");
  EXPECT_EQ(found->font().pointSize, 20) << "the first character's font becomes the label's";

  // The label's font applies to the whole attributed text; plain text drops the runs.
  label->setFont(Font::systemFontOfSize(10));
  EXPECT_EQ(label->attributedText().attributeAt(AttributeName::kFont, 0)->font()->pointSize, 10);
  EXPECT_NE(label->attributedText().attributeAt(AttributeName::kStrikethroughStyle, 2), nullptr);
  label->setText("plain");
  EXPECT_FALSE(label->hasAttributedText());
  // Plain text still reads back as an attributed string, with a single run in the font the label
  // was last given.
  EXPECT_EQ(label->attributedText().runs().size(), 1u);
  EXPECT_EQ(*label->attributedText().attributeAt(AttributeName::kFont, 0)->font(), Font::systemFontOfSize(10));

  ParagraphStyle spaced;
  spaced.lineSpacing = 4;
  label->setAttributedText(AttributedString("one two three four five six",
                                            {{AttributeName::kFont, Font::systemFontOfSize(10)},
                                             {AttributeName::kParagraphStyle, spaced}}));
  // Zero lifts the limit on lines; otherwise the count could not keep growing as the width
  // shrinks.
  label->setNumberOfLines(0);
  std::size_t previous = 0;
  for (double width : {200.0, 80.0, 40.0, 20.0}) {
    std::size_t lines = label->lineCountForWidth(width);
    EXPECT_GT(lines, previous) << "at " << width;
    EXPECT_EQ(label->sizeThatFits({width, 0}).height, std::ceil(lines * 12 + (lines - 1) * 4.0));
    previous = lines;
  }
  label->setNumberOfLines(2);
  EXPECT_EQ(label->lineCountForWidth(20), 2u);
  label->setTextAlignment(TextAlignment::Center);
  // The style pointer read next belongs to this string, so the copy has to live until the checks
  // on it are done.
  AttributedString aligned = label->attributedText();
  const ParagraphStyle* style = aligned.attributeAt(AttributeName::kParagraphStyle, 0)->paragraphStyle();
  EXPECT_EQ(style->alignment, TextAlignment::Center);
  EXPECT_EQ(style->lineSpacing, 4) << "the alignment changes alone";
  label->setNumberOfLines(1);
  EXPECT_EQ(label->sizeThatFits({20, 0}).height, 12) << "one line never wraps";
}

TEST_F(AttributedViews, ButtonsShowTheAttributedTitleOfTheirState) {
  auto button = std::make_shared<Button>(Rect{10, 200, 160, 44});
  root->view()->addSubview(button);
  button->setTitle("plain", ControlState::Normal);
  AttributedString chosen("chosen", {{"Tab", 2}, {AttributeName::kForegroundColor, Color::white()}});
  button->setAttributedTitle(priceText(), ControlState::Normal);
  button->setAttributedTitle(chosen, ControlState::Selected);

  UIDriver driver;
  // The lookup by title answers with the button itself, not with the label inside it.
  EXPECT_EQ(driver.find("\xC2\xA5" "19.99 " + kGrin), button) << "the attributed title wins over the plain one";
  EXPECT_EQ(button->currentAttributedTitle(), priceText());
  EXPECT_EQ(button->titleLabel()->attributedText(), priceText());
  button->setSelected(true);
  EXPECT_EQ(driver.find("chosen"), button);
  EXPECT_EQ(button->currentAttributedTitle()->attributeAt("Tab", 0)->number(), 2);
  // The colour of the attributed title also becomes the text colour of the title label.
  EXPECT_EQ(button->titleLabel()->textColor(), Color::white());
  // Highlighted and selected falls back to the selected title.
  EXPECT_EQ(button->attributedTitleForState(ControlState::Selected | ControlState::Highlighted), chosen);

  // An empty optional takes away the title of one state. The button is still selected here, so it
  // falls back to the normal attributed title, and once that is gone too, to the plain one.
  button->setAttributedTitle(std::nullopt, ControlState::Selected);
  EXPECT_EQ(button->currentAttributedTitle(), priceText());
  button->setAttributedTitle(std::nullopt, ControlState::Normal);
  EXPECT_FALSE(button->currentAttributedTitle());
  EXPECT_EQ(driver.find("plain"), button);
  EXPECT_FALSE(button->titleLabel()->hasAttributedText());
}

}  // namespace
