/*
 * Checks an overlay that covers a view, takes its touches and leaves on request, with or without a
 * delay and a fade. The fixture puts a panel of 300 by 400 in the root view. Tests show overlays
 * on it, move time on with advance and count what is left among the panel's subviews. Showing
 * again while an overlay is still attached returns that same object, so a hide has to finish
 * before a case can start with a new one.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

class ProgressOverlay : public uitest::UITest {
 protected:
  // The base SetUp runs first because the panel is added to the root it provides.
  void SetUp() override {
    UITest::SetUp();
    panel = std::make_shared<View>(Rect{0, 100, 300, 400});
    root->view()->addSubview(panel);
  }
  // Looks at direct subviews only and counts by type, so a duplicate shows up as 2, which
  // HUDForView with its single result could not reveal.
  int overlaysOn(const View& view) const {
    int n = 0;
    for (auto& v : view.subviews()) n += std::dynamic_pointer_cast<ProgressHUD>(v) ? 1 : 0;
    return n;
  }
  std::shared_ptr<View> panel;
};

TEST_F(ProgressOverlay, HidesAtOnceOrAfterItsDelayAndFade) {
  struct Case {
    const char* name;
    bool animated;
    double delay;
    double gone;  // seconds after the hide call at which the overlay has left the view
  };
  // The gone time is the delay plus 0.3 s when faded: 1.5 + 0.3 = 1.8. Without animation the delay
  // stands alone.
  const Case cases[] = {
      {"at once", false, 0, 0},
      {"faded", true, 0, 0.3},
      {"after a delay", false, 2, 2},
      {"after a delay, faded", true, 1.5, 1.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto hud = ProgressHUD::showHUDAddedTo(panel, true);
    hud->setText("加载中");
    int completions = 0;
    hud->completionBlock = [&] { ++completions; };
    UIDriver driver;
    driver.settle();
    EXPECT_TRUE(driver.exists("加载中"));
    if (c.delay > 0)
      hud->hideAnimated(c.animated, c.delay);
    else
      hud->hideAnimated(c.animated);
    if (c.gone > 0) {
      // Stops 10 ms short of the due time and then steps onto it. For 1.8 the overlay must still
      // be there at 1.79 and be gone at 1.8.
      advance(c.gone - 0.01);
      EXPECT_EQ(overlaysOn(*panel), 1) << "still over the view just before it is due to go";
      EXPECT_EQ(completions, 0);
      advance(0.01);
    }
    EXPECT_EQ(overlaysOn(*panel), 0);
    EXPECT_EQ(ProgressHUD::HUDForView(*panel), nullptr);
    EXPECT_FALSE(driver.exists("加载中"));
    EXPECT_EQ(completions, 1);
    // Leaves time for a leftover timer to fire, which would raise the count to 2.
    advance(5);
    EXPECT_EQ(completions, 1) << "one hide, one completion";
  }
}

TEST_F(ProgressOverlay, AViewHasAtMostOneAndOneHideTakesItAway) {
  auto first = ProgressHUD::showHUDAddedTo(panel, true);
  auto second = ProgressHUD::showHUDAddedTo(panel, false);
  EXPECT_EQ(first, second);
  EXPECT_EQ(overlaysOn(*panel), 1);
  auto other = ProgressHUD::showHUDAddedTo(root->view(), false);
  EXPECT_NE(other, first) << "another view has its own";

  EXPECT_TRUE(ProgressHUD::hideHUDForView(*panel, false));
  EXPECT_EQ(overlaysOn(*panel), 0) << "two shows over one view leave no overlay stuck after a hide";
  EXPECT_FALSE(ProgressHUD::hideHUDForView(*panel, false));
  EXPECT_EQ(ProgressHUD::HUDForView(*root->view()), other);
  EXPECT_EQ(ProgressHUD::showHUDAddedTo(nullptr, true), nullptr);
}

TEST_F(ProgressOverlay, AShowCancelsAHideThatWaitsOrFades) {
  struct Case {
    const char* name;
    bool animated;
    double delay;
    double before;  // seconds between the hide and the new show
  };
  // In the last case the new show comes 0.2 s into the fade: the delay ends at 1 s, the show comes
  // at 1.2 s and the fade would end at 1.3 s.
  const Case cases[] = {
      {"waiting for its delay", false, 1, 0.5},
      {"fading", true, 0, 0.1},
      {"waiting, then fading", true, 1, 1.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto hud = ProgressHUD::showHUDAddedTo(panel, false);
    hud->hideAnimated(c.animated, c.delay);
    advance(c.before);
    EXPECT_EQ(ProgressHUD::showHUDAddedTo(panel, true), hud) << "the overlay still there is taken up again";
    // Runs well past the moment the old hide would have finished, so one that was only postponed
    // would be noticed. The alpha check below catches a fade left half done.
    advance(5);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->alpha(), 1);
    EXPECT_EQ(overlaysOn(*panel), 1);
    ProgressHUD::hideHUDForView(*panel, false);
  }
}

TEST_F(ProgressOverlay, CoversItsViewAndTakesItsTouchesWhileShown) {
  auto button = std::make_shared<Button>(Rect{20, 20, 100, 40});
  button->setTitle("登录", ControlState::Normal);
  int taps = 0;
  button->addTarget([&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
  panel->addSubview(button);
  UIDriver driver;

  auto hud = ProgressHUD::showHUDAddedTo(panel, true);
  EXPECT_EQ(hud->frame(), (Rect{0, 0, 300, 400}));
  EXPECT_FALSE(hud->indicator()->isHidden()) << "the spinner shows by default";
  EXPECT_THROW(driver.tap("登录"), UIDriverError);
  EXPECT_EQ(taps, 0);

  hud->setMode(ProgressHUDMode::Text);
  hud->setText("请稍候");
  // Mode and text affect the box's layout, so it is brought up to date before the frame is read.
  hud->layoutIfNeeded();
  EXPECT_TRUE(hud->indicator()->isHidden()) << "text mode shows the text alone";
  Rect box = hud->bezelView()->frame();
  EXPECT_NEAR(box.midX(), 150, 0.5);
  EXPECT_NEAR(box.midY(), 200, 0.5);
  EXPECT_TRUE(driver.exists("请稍候"));

  hud->hideAnimated(true);
  driver.settle();
  driver.tap("登录");
  EXPECT_EQ(taps, 1);

  auto list = std::make_shared<ScrollView>(Rect{0, 0, 300, 400});
  list->setContentSize({300, 2000});
  root->view()->addSubview(list);
  list->setContentOffset({0, 600});
  auto overList = ProgressHUD::showHUDAddedTo(list, false);
  overList->layoutIfNeeded();
  // Subviews of a scroll view are placed in content coordinates, so the overlay's origin has to
  // equal the offset of 600 to cover the visible part.
  EXPECT_EQ(overList->frame(), (Rect{0, 600, 300, 400})) << "a scrolled list is covered where it is seen";
  EXPECT_TRUE(driver.exists(Query::className("ProgressHUD")));
}

}  // namespace
