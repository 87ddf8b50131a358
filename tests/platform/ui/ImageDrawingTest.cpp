/*
 * Checks images that are stretched, drawn or recorded from views. Drawn images keep a list of
 * shapes and texts, so the tests ask for the colour at a point or for a recorded text and need no
 * rendered pixels. Stretching is checked through the slices it produces, each pairing a part of
 * the source with its place in the target. Expected colours are worked out by hand from the
 * position along a gradient or from blending by alpha.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

::testing::AssertionResult near(Color a, Color b) {
  // Adds up the differences of all four channels, so one limit bounds each of them. Exact equality
  // would fail on the rounding that interpolation and blending bring.
  double d = std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) +
             std::abs(a.alpha - b.alpha);
  if (d < 1e-9) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.red << " " << a.green << " " << a.blue << " " << a.alpha
                                       << ") is not (" << b.red << " " << b.green << " " << b.blue << " " << b.alpha
                                       << ")";
}

class UIImageDrawing : public uitest::UITest {};

TEST_F(UIImageDrawing, CapInsetsKeepTheirSizeWhenTheImageIsStretched) {
  // A 250 × 40 cell background whose left 36 and right 179 points are caps.
  auto plain = std::make_shared<Image>(Size{250, 40});
  // The insets go top, left, bottom, right. Of the 250 points of width, 250 - 36 - 179 = 35 are
  // left for the middle.
  auto cell = plain->resizableImageWithCapInsets({0, 36, 0, 179});
  ASSERT_TRUE(cell->isResizable());
  EXPECT_FALSE(plain->isResizable()) << "the original stays as it was";
  EXPECT_EQ(cell->resizingMode(), ImageResizingMode::Tile);

  struct Case {
    const char* name;
    Size target;
    std::vector<std::pair<Rect, Rect>> slices;  // source, destination
  };
  // When the target is narrower than both caps together, they shrink by one factor: 100 / (36 +
  // 179), about 0.465. The caps become about 16.7 and 83.3 wide and fill the 100 points, so the
  // middle drops out and two slices remain.
  const double k = 100.0 / 215;
  // In the first case the caps keep their widths and the middle grows from 35 to 375 - 36 - 179 =
  // 160. With no top or bottom cap, the whole height stretches from 40 to 80.
  const Case cases[] = {
      {"wider and taller", {375, 80}, {{{0, 0, 36, 40}, {0, 0, 36, 80}}, {{36, 0, 35, 40}, {36, 0, 160, 80}},
                                       {{71, 0, 179, 40}, {196, 0, 179, 80}}}},
      {"its own size", {250, 40}, {{{0, 0, 36, 40}, {0, 0, 36, 40}}, {{36, 0, 35, 40}, {36, 0, 35, 40}},
                                   {{71, 0, 179, 40}, {71, 0, 179, 40}}}},
      {"narrower than its caps", {100, 40}, {{{0, 0, 36, 40}, {0, 0, 36 * k, 40}},
                                             {{71, 0, 179, 40}, {36 * k, 0, 179 * k, 40}}}},
  };
  for (const auto& c : cases) {
    auto slices = stretchedSlices(*cell, c.target);
    // Stops here on a mismatch, because the loop below indexes both lists by the same position.
    ASSERT_EQ(slices.size(), c.slices.size()) << c.name;
    for (std::size_t i = 0; i < slices.size(); ++i) {
      EXPECT_EQ(slices[i].source, c.slices[i].first) << c.name << " slice " << i;
      EXPECT_EQ(slices[i].destination, c.slices[i].second) << c.name << " slice " << i;
    }
  }

  // The caps travel with the image into the views that stretch it.
  auto tinted = cell->imageWithRenderingMode(ImageRenderingMode::AlwaysOriginal);
  auto view = std::make_shared<ImageView>(Rect{0, 0, 375, 80});
  view->setImage(tinted);
  EXPECT_EQ(view->image()->capInsets().left, 36);
  EXPECT_EQ(view->image()->capInsets().right, 179);
  auto button = std::make_shared<Button>(Rect{0, 0, 375, 80});
  button->setBackgroundImage(cell, ControlState::Normal);
  EXPECT_TRUE(button->currentBackgroundImage()->isResizable());
}

TEST_F(UIImageDrawing, CapInsetsAreClampedIntoTheImage) {
  // The side caps ask for 15 + 15 = 30 points of a width of 20 and shrink to 10 each. The negative
  // top becomes 0, and the bottom is cut from 20 to the image's height of 10.
  auto image = std::make_shared<Image>(Size{20, 10})->resizableImageWithCapInsets({-3, 15, 20, 15},
                                                                                   ImageResizingMode::Stretch);
  const EdgeInsets& caps = image->capInsets();
  EXPECT_EQ(caps.left, 10);
  EXPECT_EQ(caps.right, 10);
  EXPECT_EQ(caps.top, 0);
  EXPECT_EQ(caps.bottom, 10);
  EXPECT_EQ(image->resizingMode(), ImageResizingMode::Stretch);
  // These caps use up the whole image and leave a middle of no width or height. Such empty parts
  // must be left out, or the stretch would have no source to draw from.
  for (const auto& slice : stretchedSlices(*image, {60, 30})) {
    EXPECT_GT(slice.source.width(), 0);
    EXPECT_GT(slice.destination.height(), 0);
  }
}

TEST_F(UIImageDrawing, GradientImagesRunTheirColoursAlongTheirDirection) {
  const Color red = Color::rgba(1, 0, 0), blue = Color::rgba(0, 0, 1), green = Color::rgba(0, 1, 0, 0.5);
  const Size size{100, 50};
  struct Case {
    GradientDirection direction;
    Point probe;
    Color expected;
  };
  // Each probe's share of the way from start to end gives the colour. Left to right, 75 of 100 is
  // 0.75, so a quarter of the red is left. From the top right corner (100, 0) to (0, 50), the
  // point (75, 12.5) lies a quarter of the way, so three quarters of the red are left.
  const Case cases[] = {
      {GradientDirection::TopToBottom, {70, 0}, red},
      {GradientDirection::TopToBottom, {10, 25}, Color::rgba(0.5, 0, 0.5)},
      {GradientDirection::LeftToRight, {75, 40}, Color::rgba(0.25, 0, 0.75)},
      {GradientDirection::TopRightToBottomLeft, {75, 12.5}, Color::rgba(0.75, 0, 0.25)},
      {GradientDirection::TopLeftToBottomRight, {0, 0}, red},
      {GradientDirection::TopLeftToBottomRight, {50, 25}, Color::rgba(0.5, 0, 0.5)},
  };
  for (const auto& c : cases) {
    auto image = gradientImage({red, blue}, size, c.direction);
    // The direction's number only labels the failure messages.
    const int d = static_cast<int>(c.direction);
    // The drawing is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(image->drawing()) << d;
    EXPECT_EQ(image->size(), size) << d;
    EXPECT_EQ(image->scale(), 1) << d;
    EXPECT_TRUE(image->drawing()->isOpaque()) << d;
    EXPECT_TRUE(near(image->drawing()->colorAt(c.probe), c.expected)) << d << " at " << c.probe.x << "," << c.probe.y;
  }

  // Three stops spread evenly; the opaque image shows its half-transparent green over
  // black; beyond an end the extended gradient holds the end colour.
  auto three = gradientImage({red, green, blue}, size, {0, 10}, {0, 40});
  const auto& drawing = *three->drawing();
  // (25 - 10) / (40 - 10) = 0.5 is exactly the middle stop. Its green at half alpha over black
  // gives 0.5 green, fully opaque.
  EXPECT_TRUE(near(drawing.colorAt({5, 25}), Color::rgba(0, 0.5, 0, 1)));
  EXPECT_TRUE(near(drawing.colorAt({5, 2}), red));
  EXPECT_TRUE(near(drawing.colorAt({5, 48}), blue));
  // The whole gradient is recorded as a single shape with its three stops, not as a band for each
  // pair of colours.
  ASSERT_EQ(drawing.shapes().size(), 1u);
  EXPECT_EQ(drawing.shapes()[0].gradient.colors.size(), 3u);

  // Not opaque, since an untouched point has to read as clear. An opaque context would show black
  // there.
  ImageContext unextended(size, false, 2);
  // The final 0 asks for no extension past either end. The gradient starts at y = 10, so the probe
  // at y = 2 stays empty.
  unextended.drawLinearGradient({{red, blue}, {}}, {0, 10}, {0, 40}, 0);
  EXPECT_TRUE(near(unextended.image()->drawing()->colorAt({5, 2}), Color::clear()))
      << "without the extension nothing is drawn before the start";
}

TEST_F(UIImageDrawing, SnapshotRecordsWhatTheViewShowsNow) {
  // The panel's own position must not matter: the recorded frames and the probes below count from
  // its top left corner.
  auto panel = std::make_shared<View>(Rect{20, 40, 200, 100});
  panel->setBackgroundColor(Color::white());
  auto name = std::make_shared<Label>(Rect{10, 10, 150, 20});
  name->setText("账号: corv001");
  panel->addSubview(name);
  // It reaches 250 across and 160 down, while the panel ends at 200 and 100.
  auto badge = std::make_shared<View>(Rect{150, 60, 100, 100});  // runs past the panel's edge
  badge->setBackgroundColor(Color::rgba(1, 0, 0));
  badge->setAlpha(0.5);
  panel->addSubview(badge);
  auto secret = std::make_shared<Label>(Rect{10, 40, 100, 20});
  secret->setText("hidden text");
  secret->setHidden(true);
  panel->addSubview(secret);
  root->view()->addSubview(panel);

  panel->setClipsToBounds(true);
  // A scale of 0 stands for the screen's own scale, as the check below shows.
  auto shot = snapshotImage(*panel, true, 0);
  ASSERT_TRUE(shot->drawing());
  EXPECT_EQ(shot->size(), (Size{200, 100}));
  EXPECT_EQ(shot->scale(), Screen::mainScreen().scale());
  const auto& d = *shot->drawing();
  // One text out of two labels: the hidden one is not recorded at all.
  ASSERT_EQ(d.texts().size(), 1u);
  EXPECT_EQ(d.texts()[0].text, "账号: corv001");
  EXPECT_EQ(d.texts()[0].frame, (Rect{10, 10, 150, 20}));
  EXPECT_NE(d.viewDescription().find("账号: corv001"), std::string::npos);
  EXPECT_TRUE(near(d.colorAt({5, 5}), Color::white()));
  // Half of the red and half of the white: red stays 1, while green and blue fall to 0.5.
  EXPECT_TRUE(near(d.colorAt({160, 70}), Color::rgba(1, 0.5, 0.5))) << "half-transparent red over white";
  EXPECT_TRUE(near(d.colorAt({199, 99}), Color::rgba(1, 0.5, 0.5)));

  // Changes the live label after the shot, to see that the recorded text does not follow it.
  name->setText("changed later");
  EXPECT_EQ(d.texts()[0].text, "账号: corv001") << "a snapshot is a copy";

  // Without clipping the badge is drawn past the panel, up to the image's edge only.
  panel->setClipsToBounds(false);
  // Larger than the panel and not opaque, so what is drawn beyond the panel has room to show and
  // keeps its own alpha.
  ImageContext wide({300, 200}, false, 1);
  wide.renderView(*panel);
  auto wideShot = wide.image();
  const auto& w = *wideShot->drawing();
  // Inside the badge but outside the panel, so no white lies beneath and the red keeps its alpha
  // of 0.5. The next probe, at x = 260, is past the badge's edge at 250.
  EXPECT_TRUE(near(w.colorAt({240, 150}), Color::rgba(1, 0, 0, 0.5)));
  EXPECT_TRUE(near(w.colorAt({260, 150}), Color::clear()));
}

}  // namespace
