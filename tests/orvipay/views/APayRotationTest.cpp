/*
 * Checks how views follow the status bar's orientation and how the current window and top
 * controller are found. System 8.0 is the dividing line: before it an APayAutoRotateView turns
 * itself by a transform, while from then on the window's bounds turn and the loading badge just
 * moves to their centre. The tests pick a side by rewriting systemVersion in the device profile,
 * then set the orientation. The views react within that call, so the checks follow it directly.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "orvipay/views/APayAutoRotateImageView.h"
#include "orvipay/views/APayAutoRotateView.h"
#include "orvipay/views/APayLoadView.h"
#include "orvipay/views/APayWindowLookup.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace orvipay;

namespace {

using platform::InterfaceOrientation;
using platform::Transform;

class CountingRotateView : public APayAutoRotateView {
 public:
  // Does not call the base version, so the transforms checked below cannot depend on it.
  void doAutoRotateChanged() override { ++changes; }
  int changes = 0;
};

class APayRotationTest : public uitest::UITest {
 protected:
  void turn(InterfaceOrientation o) { platform::Application::sharedApplication().setStatusBarOrientation(o); }
  void systemVersion(const char* version) {
    platform::DeviceInfo::current().update([version](platform::DeviceProfile& p) { p.systemVersion = version; });
  }
};

TEST_F(APayRotationTest, TheLoadingBadgeStaysCentredAsTheWindowTurns) {
  APayLoadView::showLoading();
  platform::mainLoop().drain();
  std::shared_ptr<APayLoadView> badge;
  for (auto& v : window->subviews())
    if (auto b = std::dynamic_pointer_cast<APayLoadView>(v)) badge = b;
  ASSERT_TRUE(badge);
  platform::Point upright = badge->center();
  turn(InterfaceOrientation::LandscapeRight);
  // Makes sure the window really turned; otherwise a badge that never moved would pass the next
  // check.
  ASSERT_NE(window->bounds().center(), upright);
  EXPECT_EQ(badge->center(), window->bounds().center());
  EXPECT_TRUE(badge->transform().isIdentity()) << "from system 8.0 on the window turns, not the badge";

  badge->enableAutoRotate(false);
  turn(InterfaceOrientation::Portrait);
  EXPECT_NE(badge->center(), window->bounds().center()) << "a view told not to follow stays put";
}

TEST_F(APayRotationTest, BeforeSystemEightTheViewsTurnWithTheStatusBar) {
  systemVersion("7.1");
  auto view = std::make_shared<CountingRotateView>();
  window->addSubview(view);
  struct Case {
    InterfaceOrientation orientation;
    Transform transform;
  };
  // Angles count from portrait, not from the last turn: going from LandscapeLeft to
  // PortraitUpsideDown gives pi, not pi / 2 + pi. Portrait comes last and leaves the identity that
  // the check after the loop relies on.
  for (const Case& c : {Case{InterfaceOrientation::LandscapeLeft, Transform::rotation(std::numbers::pi / 2)},
                        Case{InterfaceOrientation::PortraitUpsideDown, Transform::rotation(std::numbers::pi)},
                        Case{InterfaceOrientation::LandscapeRight, Transform::rotation(3 * std::numbers::pi / 2)},
                        Case{InterfaceOrientation::Portrait, Transform::identity()}}) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    turn(c.orientation);
    EXPECT_EQ(view->transform(), c.transform);
  }
  EXPECT_EQ(view->changes, 4) << "subclasses hear every change";

  view->enableAutoRotate(false);
  // With following off the transform stays as it was, yet doAutoRotateChanged() is still called,
  // which makes five.
  turn(InterfaceOrientation::LandscapeLeft);
  EXPECT_TRUE(view->transform().isIdentity());
  EXPECT_EQ(view->changes, 5);
}

TEST_F(APayRotationTest, TheImageViewAlwaysTurnsWithTheStatusBar) {
  auto image = std::make_shared<APayAutoRotateImageView>(platform::Rect{0, 0, 20, 20});
  window->addSubview(image);
  // No old system version is set first: unlike APayAutoRotateView, this view turns itself without
  // one.
  turn(InterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(image->transform(), Transform::rotation(std::numbers::pi / 2));
  // Wipes the transform by hand, so that it can come back only from the layout pass.
  image->setTransform(Transform::identity());
  image->setNeedsLayout();
  image->layoutIfNeeded();
  EXPECT_EQ(image->transform(), Transform::rotation(std::numbers::pi / 2)) << "each layout turns it again";
}

TEST_F(APayRotationTest, TheMainViewRectIsUprightOrSidewaysByOrientation) {
  auto holder = std::make_shared<platform::View>(platform::Rect{0, 0, 568, 320});
  auto view = std::make_shared<APayAutoRotateView>();
  EXPECT_EQ(view->getMainViewRect(InterfaceOrientation::Portrait), platform::Rect{}) << "no superview";
  holder->addSubview(view);
  struct Case {
    const char* system;
    InterfaceOrientation orientation;
    platform::Rect rect;
  };
  // The holder measures 568 by 320. Portrait takes the short side as width, landscape the long
  // one. On 6.1 the width alone grows by 64: 320 + 64 = 384 and 568 + 64 = 632.
  for (const Case& c : {Case{"16.6", InterfaceOrientation::Portrait, {0, 0, 320, 568}},
                        Case{"16.6", InterfaceOrientation::PortraitUpsideDown, {0, 0, 320, 568}},
                        Case{"16.6", InterfaceOrientation::LandscapeRight, {0, 0, 568, 320}},
                        Case{"16.6", InterfaceOrientation::LandscapeLeft, {0, 0, 568, 320}},
                        Case{"6.1", InterfaceOrientation::Portrait, {0, 0, 384, 568}},
                        Case{"6.1", InterfaceOrientation::LandscapeLeft, {0, 0, 632, 320}}}) {
    SCOPED_TRACE(std::string(c.system) + " " + std::to_string(static_cast<int>(c.orientation)));
    systemVersion(c.system);
    EXPECT_EQ(view->getMainViewRect(c.orientation), c.rect);
  }
}

TEST_F(APayRotationTest, TheCurrentWindowAndTopController) {
  EXPECT_EQ(APayWindowLookup::apCurrentWindow(), window);
  // Neither shown nor made key, so it can be found only through the argument.
  auto named = std::make_shared<platform::Window>(platform::Rect{0, 0, 200, 200});
  EXPECT_EQ(APayWindowLookup::apCurrentWindow(named), named) << "the window the host named comes first";
  EXPECT_EQ(APayWindowLookup::apCurrentTopViewController(named), nullptr) << "a window without a root controller";

  EXPECT_EQ(APayWindowLookup::apCurrentTopViewController(), root);
  auto tabs = std::make_shared<platform::TabBarController>();
  auto first = recorder("first");
  auto second = recorder("second");
  tabs->setViewControllers({first, second});
  // The lookup goes from the root to the selected tab and then up the chain of presented
  // controllers: tabs, second, sheet, onTop. With both presented ones gone it ends at the selected
  // tab's controller, not at the tab bar controller.
  tabs->setSelectedIndex(1);
  auto sheet = recorder("sheet");
  auto onTop = recorder("onTop");
  window->setRootViewController(tabs);
  second->presentViewController(sheet, false);
  sheet->presentViewController(onTop, false);
  EXPECT_EQ(APayWindowLookup::apCurrentTopViewController(), onTop);
  onTop->dismissViewControllerAnimated(false);
  sheet->dismissViewControllerAnimated(false);
  EXPECT_EQ(APayWindowLookup::apCurrentTopViewController(), second);
}

}  // namespace
