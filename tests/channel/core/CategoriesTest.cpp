/*
 * Small helpers for colours, images, timers, logging, frames, labels and button layout are called
 * on plain platform objects, and their effect is read back from those objects. Pure conversions
 * run as free tests, while the rest use a fixture that owns a test process with its own bundle
 * directory. That directory has no SDK bundle until a test installs one, so image lookups can be
 * tried both ways. Timers run on the main loop's clock, which the tests move by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "channel/core/ui/NSDictionaryLog.h"
#include "channel/core/ui/NSTimerWCAddition.h"
#include "channel/core/ui/UIButtonFillColor.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCShowLabel.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/ImageView.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using namespace channel;

namespace {

// GoogleTest builds a new fixture for each test, so a bundle copied by one test is gone in the
// next.
class Categories : public ::testing::Test {
 protected:
  void advance(double s) { mainLoop().advance(seconds(s)); }
  void installSdkBundle() {
    // This is left to the tests that need it instead of a common set-up, because one of them first
    // checks what a lookup gives without the bundle.
    std::filesystem::copy(corvtest::sourcePath("resources/WCSDK.bundle"), process.bundleDir() / "WCSDK.bundle",
                          std::filesystem::copy_options::recursive);
  }
  corvtest::TestProcess process;
};

TEST(CategoriesColor, HexTexts) {
  // Each channel is its byte divided by 255, written here as the same division so that the colours
  // can be compared exactly.
  const Color blue = Color::rgba(0x49 / 255.0, 0x58 / 255.0, 0xA7 / 255.0, 1);
  struct Case {
    const char* text;
    Color expected;
  };
  // Surrounding blanks are dropped, then an optional 0x or 0X, then an optional #, as "0X#4958a7"
  // shows. Exactly six hex digits must remain. Three or eight digits, a blank inside or a letter
  // such as G give the clear colour.
  const Case cases[] = {
      {"  #4958a7\n", blue}, {"4958A7", blue},          {"0x4958a7", blue},          {"0X#4958a7", blue},
      {"#FFF", Color::clear()}, {"", Color::clear()},   {"#FF4958A7", Color::clear()}, {"#49 8a7", Color::clear()},
      {"#49G8a7", Color::clear()}, {"#f0f0f0", Color::rgba(240 / 255.0, 240 / 255.0, 240 / 255.0, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UIColorXTExtention::colorWithHexString(c.text), c.expected);
  }
}

TEST(CategoriesColor, HexNumbers) {
  // The top byte is the alpha, but zero there means opaque: 0x00FF0000 is solid red, while
  // 0x80FF0000 has alpha 128 / 255. An alpha passed separately is used as given.
  EXPECT_EQ(UIColorXTExtention::fromHexValue(0x00FF0000), Color::rgba(1, 0, 0, 1));
  EXPECT_EQ(UIColorXTExtention::fromHexValue(0x80FF0000), Color::rgba(1, 0, 0, 128 / 255.0));
  EXPECT_EQ(UIColorXTExtention::fromHexValue(0x123456, 0.5), Color::rgba(0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 0.5));
  // Each short digit is divided by 15, so F gives 1, 8 gives 8 / 15 and 0 gives 0.
  EXPECT_EQ(UIColorXTExtention::fromShortHexValue(0xF80), Color::rgba(1, 8 / 15.0, 0, 1));
  EXPECT_EQ(UIColorXTExtention::fromShortHexValue(0x00F, 0.25), Color::rgba(0, 0, 1, 0.25));
}

TEST_F(Categories, ImagesFromTheSdkBundleAndColours) {
  // The same name is found after the install below, so a failed lookup must not be remembered.
  EXPECT_EQ(UIImageWCColor::sdkImageNamed("WC_nav_back"), nullptr) << "no SDK bundle yet";
  installSdkBundle();
  auto back = UIImageWCColor::sdkImageNamed("WC_nav_back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->size(), (Size{12, 21}));
  ASSERT_NE(UIImageWCColor::sdkImageNamed("WC_nav_back.png"), nullptr);
  EXPECT_EQ(UIImageWCColor::sdkImageNamed("no_such_image"), nullptr);

  auto dot = UIImageWCColor::imageWithColor(Color::rgba(1, 0, 0, 1));
  EXPECT_EQ(dot->size(), (Size{1, 1}));
  EXPECT_EQ(dot->fillColor(), Color::rgba(1, 0, 0, 1));

  Button button;
  // A button keeps its backgrounds as images per state, so the colour is turned into an image for
  // the highlighted state and read back as that image's fill.
  UIButtonFillColor::setBackgroundColor(button, Color::white(), ControlState::Highlighted);
  ASSERT_NE(button.backgroundImageForState(ControlState::Highlighted), nullptr);
  EXPECT_EQ(button.backgroundImageForState(ControlState::Highlighted)->fillColor(), Color::white());
}

TEST_F(Categories, GradientTypesPickTheirAxis) {
  const std::vector<Color> colors{Color::rgba(1, 0, 0), Color::rgba(0, 0, 1)};
  const Size size{40, 20};
  struct Case {
    int type;
    GradientDirection direction;
  };
  // Type 7 has no axis of its own and falls back to top to bottom, like type 0.
  const Case cases[] = {{0, GradientDirection::TopToBottom},
                        {1, GradientDirection::LeftToRight},
                        {2, GradientDirection::TopLeftToBottomRight},
                        {3, GradientDirection::TopRightToBottomLeft},
                        {7, GradientDirection::TopToBottom}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto made = UIImageWCColor::gradientColorImageFromColors(colors, c.type, size);
    auto expected = gradientImage(colors, size, c.direction);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->size(), size);
    ASSERT_NE(made->drawing(), nullptr);
    ASSERT_EQ(made->drawing()->shapes().size(), 1u);
    // The start and end points fix the axis, so comparing them with a gradient made for the
    // expected direction is enough; no pixels are needed.
    EXPECT_EQ(made->drawing()->shapes()[0].start, expected->drawing()->shapes()[0].start);
    EXPECT_EQ(made->drawing()->shapes()[0].end, expected->drawing()->shapes()[0].end);
  }
}

TEST_F(Categories, GameIconsTakeUrlsOrThePlaceholder) {
  installSdkBundle();
  auto original = UIImageWCColor::imageWithColor(Color::black());
  struct Case {
    const char* name;
    const char* url;
    const char* placeholder;
    // With neither a URL nor a placeholder the view keeps the image it had, checked by comparing
    // the pointer with the one set beforehand.
    bool unchanged;
    bool loads;
  };
  const Case cases[] = {
      {"not an URL, no placeholder", "icon.png", "", true, false},
      {"not an URL, a placeholder", "", "WC_nav_back", false, false},
      {"an URL", "http://127.0.0.1:1/icon.png", "WC_nav_back", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageView view;
    view.setImage(original);
    UIImageWCColor::setGameIconWithUrlStr(view, c.url, c.placeholder);
    if (c.unchanged) {
      EXPECT_EQ(view.image(), original);
    } else {
      ASSERT_NE(view.image(), nullptr);
      EXPECT_EQ(view.image()->size(), (Size{12, 21})) << "the placeholder from the SDK bundle";
    }
    // Only the URL case records an address. Its image is still the placeholder at this point,
    // because nothing has been loaded yet.
    EXPECT_EQ(view.imageURL(), c.loads ? c.url : "");
    // The URL case has started a load, which is stopped before the view goes out of scope.
    view.cancelImageLoad();
  }
}

TEST_F(Categories, TimerPausesResumesAndStopsWhenInvalid) {
  int fired = 0;
  // With an interval of 1 the timer fires at seconds 1 and 2. The ten paused seconds add nothing
  // and are not made up for later.
  auto timer = NSTimerWCAddition::wy_scheduledTimerWithTimeInterval(1, true, [&](NSTimerWCAddition&) { ++fired; });
  advance(2);
  EXPECT_EQ(fired, 2);
  timer->pause();
  advance(10);
  EXPECT_EQ(fired, 2);
  timer->resume();
  // The clock does not move here, so the third firing comes from resume and not from the interval.
  // The next one follows a full second later.
  mainLoop().drain();
  EXPECT_EQ(fired, 3) << "resume fires now";
  advance(1);
  EXPECT_EQ(fired, 4);
  timer->pause();
  // Unlike resume, this waits for the given delay first: nothing happens at 0.49 seconds, and the
  // timer fires when the total reaches 0.5.
  timer->resumeWithTimeInterval(0.5);
  advance(0.49);
  EXPECT_EQ(fired, 4);
  advance(0.01);
  EXPECT_EQ(fired, 5);
  timer->invalidate();
  timer->resume();
  timer->resumeWithTimeInterval(0.1);
  advance(5);
  mainLoop().drain();
  EXPECT_EQ(fired, 5) << "resuming an invalid timer does nothing";

  int once = 0;
  // The callback receives the timer as an argument, so it can invalidate it without capturing the
  // shared pointer, which would make the timer own itself.
  auto single = NSTimerWCAddition::wy_scheduledTimerWithTimeInterval(0.03, false, [&](NSTimerWCAddition& t) {
    ++once;
    t.invalidate();
  });
  advance(1);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(single->isValid());

  // Dropped, the timer stops: it holds its callback, nobody holds it.
  int orphan = 0;
  NSTimerWCAddition::wy_scheduledTimerWithTimeInterval(0.1, true, [&](NSTimerWCAddition&) { ++orphan; });
  advance(1);
  EXPECT_EQ(orphan, 0);
}

TEST(CategoriesLog, CollectionsLogOneEntryALineWithoutTheLastComma) {
  EXPECT_EQ(NSDictionaryLog::descriptionWithLocale(Value(Dictionary{{"msg", Value("登录成功")}})),
            "{\n\tmsg : 登录成功\n}");
  EXPECT_EQ(NSDictionaryLog::descriptionWithLocale(Value(Array{Value("a"), Value(2)})), "[\n\ta,\n\t2\n]");
  // An empty collection still puts its closing bracket on a new line.
  EXPECT_EQ(NSDictionaryLog::descriptionWithLocale(Value(Dictionary{})), "{\n}");
}

TEST_F(Categories, FrameShorthandsKeepTheRest) {
  View v(Rect{10, 20, 100, 50});
  // Moving an edge shifts the view and keeps its size: right 200 less width 100 gives x 100, and
  // below, bottom 100 less height 50 gives y 50.
  UIViewExtension::setRight(v, 200);
  EXPECT_EQ(v.frame(), (Rect{100, 20, 100, 50}));
  UIViewExtension::setBottom(v, 100);
  EXPECT_EQ(v.frame(), (Rect{100, 50, 100, 50}));
  // A new width keeps x, so the right edge moves from 200 to 140. Centring on 0 with height 50
  // then gives y -25; negative positions are not clamped.
  UIViewExtension::setWidth(v, 40);
  UIViewExtension::setCenterY(v, 0);
  EXPECT_EQ(v.frame(), (Rect{100, -25, 40, 50}));
  EXPECT_EQ(UIViewExtension::right(v), 140);
  EXPECT_EQ(UIViewExtension::centerX(v), 120);

  UIViewExtension::setShadow(v);
  EXPECT_EQ(v.layer().shadowOpacity, 0.9);
  EXPECT_EQ(v.layer().shadowOffset, (Size{0, 0}));
  EXPECT_EQ(v.layer().cornerRadius, 5);
  // A shadow is drawn outside the bounds, so clipping would cut it off. setLayerCornerRadius turns
  // clipping on, which matters when both are used on one view.
  EXPECT_FALSE(v.clipsToBounds());
  UIViewExtension::setLayerCornerRadius(v, 8);
  EXPECT_TRUE(v.clipsToBounds());

  const Font font = Font::systemFontOfSize(14);
  EXPECT_EQ(UIViewExtension::getLabelHeightByWidth(100, "短", font), std::ceil(font.lineHeight()));
  // Forty letters without a blank still have to break inside the width of 100, so the height
  // exceeds two lines.
  EXPECT_GT(UIViewExtension::getLabelHeightByWidth(100, std::string(40, 'x'), font), 2 * font.lineHeight());
}

TEST_F(Categories, ShowLabelShowsOneLineAndMeasuresTheWhole) {
  WCShowLabel label;
  // The width is set before the text because the lines are counted when the text arrives.
  label.w = 100;
  label.setFrame(Rect{5, 6, 100, 200});
  label.setText(std::string(60, 'x'));
  const double line = label.font().lineHeight();
  // The given height of 200 is replaced by a single line, while rows and maxHeight describe the
  // whole text. A caller can show one line and still know the unfolded height.
  EXPECT_EQ(label.frame(), (Rect{5, 6, 100, line}));
  EXPECT_GT(label.rows, 1);
  EXPECT_EQ(label.maxHeight, static_cast<int>(std::ceil(label.rows * line)));
  label.setText("x");
  EXPECT_EQ(label.rows, 1);
}

}  // namespace

namespace {

TEST_F(Categories, ButtonLayoutSplitsTheSpaceBetweenImageAndTitle) {
  Button button;
  button.setFrame(Rect{0, 0, 120, 60});
  button.setImage(UIImageWCColor::imageWithColor(Color::black()), ControlState::Normal);
  button.setTitle("领取", ControlState::Normal);
  const Size title = button.titleLabel()->sizeThatFits(Size{});
  UIButtonFillColor::layoutButtonWithEdgeInsetsStyle(button, UIButtonFillColor::Right, 10);
  // Equal and opposite insets move the image without resizing it. It goes right by the title's
  // width plus half of the spacing of 10.
  EXPECT_EQ(button.imageEdgeInsets().left, title.width + 5);
  EXPECT_EQ(button.imageEdgeInsets().right, -title.width - 5);
  UIButtonFillColor::layoutButtonWithEdgeInsetsStyle(button, UIButtonFillColor::Left, 10);
  // With the image on the left each side gives half the spacing: the image moves 5 left and the
  // title 5 right, which opens a gap of 10.
  EXPECT_EQ(button.imageEdgeInsets().left, -5);
  EXPECT_EQ(button.titleEdgeInsets().left, 5);
  UIButtonFillColor::layoutButtonWithEdgeInsetsStyle(button, 9, 10);
  EXPECT_EQ(button.titleEdgeInsets().left, 5) << "other styles set nothing";
}

}  // namespace
