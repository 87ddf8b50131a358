/*
 * Drives the floating helper button with simulated touches and checks where it comes to rest and
 * when it opens the user center. Login makes the button appear; a tap hides it and presents the
 * center, and closing the center from inside brings it back. A drag instead ends by snapping to an
 * edge or staying where it was dropped. The steps depend on each other: drags start from the
 * resting place of the one before, and a test that dismisses the center from the root controller
 * has to show the button again itself.
 */
#include "channel/center/CXRHelperBtn.h"

#include <gtest/gtest.h>

#include "channel/center/WCSuTabBarVC.h"
#include "channel/core/ShareVale.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "tests/channel/center/CenterTestSupport.h"

using channel::CXRHelperBtn;
using channel::WCSuTabBarVC;
using platform::Point;

namespace {

using HelperBtnTest = centertest::CenterTest;

// Null if nothing is presented or if it is some other controller, so callers assert on the result
// before using it.
std::shared_ptr<WCSuTabBarVC> presentedCenter(platform::ViewController& root) {
  return std::dynamic_pointer_cast<WCSuTabBarVC>(root.presentedViewController());
}

TEST_F(HelperBtnTest, AppearsAfterLoginHalfHiddenAtTheRightAndATapOpensTheFiveTabCenter) {
  EXPECT_FALSE(driver.exists(platform::Query::identifier("CXRHelperBtn")));
  ASSERT_TRUE(login());
  double w = window->bounds().size.width;
  EXPECT_EQ(button->keyWindowWidth(), w);
  // With its centre on the right edge, half of the button lies outside the window.
  EXPECT_EQ(button->center(), (Point{w, 75}));
  EXPECT_EQ(button->alpha(), 0.5);
  EXPECT_EQ(button->imageName(), "wc_suIcon_right.png");
  EXPECT_EQ(CXRHelperBtn::shared(), button) << "one button per process";

  driver.tap(driver.findById("CXRHelperBtn"));
  driver.settle();
  auto center = presentedCenter(*root);
  ASSERT_TRUE(center);
  EXPECT_EQ(center->modalPresentationStyle(), platform::ModalPresentationStyle::FullScreen);
  EXPECT_TRUE(button->isHidden());
  std::vector<std::string> titles;
  for (auto& tab : center->viewControllers()) {
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(tab);
    ASSERT_TRUE(nav);
    // The title is read from the first controller in each tab's navigation stack, not from the
    // navigation controller.
    titles.push_back(nav->viewControllers().front()->tabBarItem().title());
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"我的", "福利", "任务", "攻略", "客服"}));
  for (const char* title : {"我的", "福利", "任务", "攻略", "客服"}) EXPECT_TRUE(driver.exists(title)) << title;

  // Nothing inside can close the center by sending the dismissal to the tab bar itself.
  center->dismissViewControllerAnimated(false);
  driver.settle();
  EXPECT_EQ(presentedCenter(*root), center);

  // Back on a web tab with no history closes the whole center and brings the button back.
  driver.tap("客服");
  driver.tap(driver.find("返回"));
  driver.settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_FALSE(button->isHidden());
}

TEST_F(HelperBtnTest, AButtonThePlayerSwitchedOffStaysHiddenWhenTheCenterCloses) {
  ASSERT_TRUE(login());
  // Set while the button is showing: the setting does not stop this tap from opening the center,
  // but it decides whether the button returns afterwards.
  channel::ShareVale::sharedInstance().setIsHideSuspend(true);
  tap(visibleButtonPoint());
  driver.tap("客服");
  driver.tap(driver.find("返回"));
  driver.settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_TRUE(button->isHidden());
}

TEST_F(HelperBtnTest, ReleasedButtonsSnapToTheNearestEdge) {
  ASSERT_TRUE(login());
  const double w = button->keyWindowWidth(), h = button->keyWindowHeight();
  ASSERT_GT(h, w) << "the table is for a portrait game";
  // The nearest edge wins. Dropped at {w - 30, h - 10} the button is 10 pt from the bottom and 30
  // from the right, so it goes to the bottom. At {w - 40, 20} the top is nearer, and in portrait
  // that means resting whole at y 60. In these rows status is 0 for a half hidden button and 1 for
  // a whole one.
  struct Case {
    const char* name;
    Point drop;
    int edge;          // btnAnimations after the snap
    Point center;      // where the button rests
    int status;
    double alpha;
    const char* art;
  };
  const Case cases[] = {
      {"right", {w - 20, 300}, CXRHelperBtn::kRight, {w, 300}, 0, 0.5, "wc_suIcon_right.png"},
      {"left", {20, 300}, CXRHelperBtn::kLeft, {0, 300}, 0, 0.5, "wc_suIcon_left.png"},
      {"top in portrait stays whole", {200, 30}, CXRHelperBtn::kNone, {200, 60}, 1, 0.51, "wc_suIcon_center.png"},
      {"bottom", {200, h - 20}, CXRHelperBtn::kBottom, {200, h}, 0, 0.51, "wc_suIcon_center.png"},
      {"away from every edge", {200, 300}, CXRHelperBtn::kNone, {200, 300}, 1, 0.51, "wc_suIcon_center.png"},
      {"bottom-right corner: bottom gap smaller", {w - 30, h - 10}, CXRHelperBtn::kBottom, {w - 30, h}, 0, 0.51,
       "wc_suIcon_center.png"},
      {"top-right corner: y below the right gap", {w - 40, 20}, CXRHelperBtn::kNone, {w - 40, 60}, 1, 0.51,
       "wc_suIcon_center.png"},
      {"bottom-left corner", {40, h - 10}, CXRHelperBtn::kBottom, {40, h}, 0, 0.51, "wc_suIcon_center.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each drag starts from the resting right edge.
    drag(visibleButtonPoint(), {w - 20, 400});
    // Fatal because the drop below is meant to start from here. The drop at w - 20 has snapped to
    // w.
    ASSERT_EQ(button->center(), (Point{w, 400}));
    // The grab point is asked for again before each drag, since the button has moved and its
    // centre may lie on the very edge of the screen.
    drag(visibleButtonPoint(), c.drop);
    EXPECT_EQ(button->btnAnimations(), c.edge);
    EXPECT_EQ(button->center(), c.center);
    EXPECT_EQ(button->status(), c.status);
    EXPECT_EQ(button->alpha(), c.alpha);
    EXPECT_EQ(button->imageName(), c.art);
    EXPECT_FALSE(button->isMoving());
    EXPECT_EQ(root->presentedViewController(), nullptr) << "a drag is no tap";
  }
}

TEST_F(HelperBtnTest, InLandscapeTheTopEdgeHalfHidesAndTheLeftEdgeClearsTheHomeIndicator) {
  // Turned before login, so the button makes its first appearance in landscape.
  platform::Application::sharedApplication().setStatusBarOrientation(platform::InterfaceOrientation::LandscapeRight);
  ASSERT_TRUE(login());
  const double w = button->keyWindowWidth();
  ASSERT_GT(w, button->keyWindowHeight());
  EXPECT_EQ(button->screenFlag(), 0);
  drag(visibleButtonPoint(), {300, 20});
  EXPECT_EQ(button->btnAnimations(), CXRHelperBtn::kTop);
  // The same kind of drop in portrait leaves the button whole at y 60.
  EXPECT_EQ(button->center(), (Point{300, 0}));
  drag(visibleButtonPoint(), {20, 200});
  EXPECT_EQ(button->btnAnimations(), CXRHelperBtn::kLeft);
  // The outcome depends on the simulated device: with a bottom inset the button rests whole at x
  // 60, without one it half hides at the left edge.
  if (window->safeAreaInsets().bottom > 0) {
    EXPECT_EQ(button->center(), (Point{60, 200}));
    EXPECT_EQ(button->status(), 1);
  } else {
    EXPECT_EQ(button->center(), (Point{0, 200}));
  }
  drag(visibleButtonPoint(), {w - 10, 200});
  EXPECT_EQ(button->center(), (Point{w, 200})) << "the right edge always half hides";
}

TEST_F(HelperBtnTest, ShortMovesAreTapsAndDragsThatEndOutsideOrAreCancelledStillEnd) {
  ASSERT_TRUE(login());
  const double w = button->keyWindowWidth();
  // A move less than 30 pt from the centre after arming is still a tap.
  Point p = visibleButtonPoint();
  drag(p, {p.x - 10, p.y + 10});
  ASSERT_TRUE(presentedCenter(*root));
  presentedCenter(*root)->dismissViewControllerAnimated(false);  // ignored: no logout
  // Dismissing from the presenting controller does work, but it goes past the center's own way of
  // closing, so the button has to be shown again by hand.
  root->dismissViewControllerAnimated(false);
  driver.settle();
  CXRHelperBtn::show();

  // Cancelled mid-drag: the drag ends and the button settles; the next tap opens the center.
  drag(visibleButtonPoint(), {w - 20, 300}, /*cancel=*/true);
  EXPECT_FALSE(button->isMoving());
  EXPECT_EQ(button->touchCount(), 0);
  // A cancelled drag snaps like a released one: 20 pt from the right edge goes to x = w.
  EXPECT_EQ(button->center(), (Point{w, 300}));
  tap(visibleButtonPoint());
  ASSERT_TRUE(presentedCenter(*root));
  root->dismissViewControllerAnimated(false);
  driver.settle();
  CXRHelperBtn::show();

  // Lifted outside the button (the finger left it without a last move).
  Point from = visibleButtonPoint();
  touch(platform::TouchPhase::Began, from, from);
  touch(platform::TouchPhase::Moved, {from.x, from.y + 1}, from);
  touch(platform::TouchPhase::Moved, {w - 20, 500}, from);
  touch(platform::TouchPhase::Ended, {100, 100}, {w - 20, 500});
  driver.settle();
  EXPECT_FALSE(button->isMoving());
  // The resting place follows from the last move, {w - 20, 500}, and not from {100, 100}, where
  // the finger was lifted.
  EXPECT_EQ(button->center(), (Point{w, 500}));
  tap(visibleButtonPoint());
  EXPECT_TRUE(presentedCenter(*root));
}

// A plain TEST, since the fixture's window and root controller are exactly what must be absent
// here.
TEST(HelperBtnWindows, WithoutAWindowOrARootControllerNothingHappensButALogLine) {
  corvtest::TestProcess app;
  platform::LogCapture logs;
  EXPECT_EQ(CXRHelperBtn::shared(), nullptr);
  CXRHelperBtn::show();
  CXRHelperBtn::hide();
  EXPECT_TRUE(logs.contains("no window to put the helper button on"));

  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  // The earlier null was not remembered: as soon as there is a window, the same call makes the
  // button. This window has no root controller, which is enough to hold the button but not to
  // present from.
  auto button = CXRHelperBtn::shared();
  ASSERT_TRUE(button);
  button->doShowHelperVC();
  EXPECT_TRUE(logs.contains("no window with a root view controller to present the user center from"));
  EXPECT_FALSE(button->isHidden()) << "the button stays for the player to try again";
}

}  // namespace
