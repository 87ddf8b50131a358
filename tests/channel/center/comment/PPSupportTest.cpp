/*
 * Checks the comment page's small helpers against values worked out by hand. Hex colours are
 * parsed from text, and text of the wrong length gives no colour. The geometry checks run without
 * a window: rectangles, scroll limits, a button's touch area and its side lines.
 */
#include <gtest/gtest.h>

#include <memory>

#include "channel/center/comment/PPButton.h"
#include "channel/center/comment/PPGeometry.h"
#include "channel/center/comment/PPSlideLineButton.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/TestProcess.h"

using channel::PPGeometry;

namespace {

TEST(PPSupport, ColoursFromHexText) {
  struct Case {
    const char* text;
    bool some;
    double r, g, b;
  } cases[] = {
      {"#F5A623", true, 0xF5 / 255.0, 0xA6 / 255.0, 0x23 / 255.0},
      {"2196F3", true, 0x21 / 255.0, 0x96 / 255.0, 0xF3 / 255.0},
      {"#FFF", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto color = PPGeometry::colorWithRGBString(c.text);
    ASSERT_EQ(color.has_value(), c.some) << c.text;
    if (!color) continue;
    EXPECT_DOUBLE_EQ(color->red, c.r) << c.text;
    EXPECT_DOUBLE_EQ(color->green, c.g) << c.text;
    EXPECT_DOUBLE_EQ(color->blue, c.b) << c.text;
    EXPECT_DOUBLE_EQ(color->alpha, 1) << c.text;
  }
}

TEST(PPSupport, GeometryHelpers) {
  corvtest::TestProcess app;
  // Insets run top, left, bottom, right: the width is 10 - 3 - 3 = 4, while the height, 10 - 2 -
  // 20 = -12, is held at 0.
  EXPECT_EQ(PPGeometry::rectInsetClamped({{0, 0}, {10, 10}}, {2, 3, 20, 3}), (platform::Rect{{3, 2}, {4, 0}}));
  EXPECT_EQ(PPGeometry::physicalSize({375, 812}), 4);
  EXPECT_EQ(PPGeometry::physicalSize({736, 414}), 3);
  EXPECT_EQ(PPGeometry::physicalSize({400, 800}), -1);
  EXPECT_GT(PPGeometry::onePixelWidth(), 0);

  platform::ScrollView scroll(platform::Rect{{0, 0}, {100, 50}});
  scroll.setContentSize({300, 20});
  scroll.setContentInset({5, 0, 0, 10});
  // x is 300 + 10 - 100 = 210. y would be 20 - 50 = -30, so it stops at -5, the top inset.
  EXPECT_EQ(PPGeometry::maximumContentOffset(scroll), (platform::Point{210, -5}));

  channel::PPButton button(platform::Rect{{0, 0}, {32, 32}});
  EXPECT_FALSE(button.pointInside({-5, 16}));
  button.setTouchInsets({-8, -9, -8, -9});
  // Negative insets widen the area: 9 to the left, and 8 below, down to y 40.
  EXPECT_TRUE(button.pointInside({-5, 16}));
  EXPECT_TRUE(button.pointInside({16, 39}));
  EXPECT_FALSE(button.pointInside({16, 41}));

  channel::PPSlideLineButton send(platform::Rect{{0, 0}, {50, 44}});
  send.setLinePosition(channel::PPSlideLineButton::kBoth);
  send.layoutIfNeeded();
  ASSERT_EQ(send.lineViews().size(), 2u);
  EXPECT_EQ(send.lineViews()[0]->frame().origin.y, 11);
  EXPECT_EQ(send.lineViews()[0]->frame().size.height, 22);
  // The new position replaces the old one, so a line goes away.
  send.setLinePosition(channel::PPSlideLineButton::kLeft);
  send.layoutIfNeeded();
  EXPECT_EQ(send.lineViews().size(), 1u);
}

}  // namespace
