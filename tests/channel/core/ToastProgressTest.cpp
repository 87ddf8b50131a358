/*
 * Checks the pulsing dots spinner and the web loading line by advancing the main loop by hand, so
 * timer steps and removal are seen at chosen moments without real waiting. Each test starts with
 * its own process and a visible key window, adds one view to that window, then alternates advances
 * with checks of text, stroke and superview.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "channel/core/ui/CXRWindowManager.h"
#include "channel/core/ui/WCProgressDP.h"
#include "channel/core/ui/WCWebProgressLayer.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using namespace channel;

namespace {

class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_shared<Window>();
    window->setRootViewController(std::make_shared<ViewController>());
    window->makeKeyAndVisible();
  }
  void advance(double s) { mainLoop().advance(seconds(s)); }
  corvtest::TestProcess process;
  std::shared_ptr<Window> window;
  UIDriver driver;
};

TEST_F(Progress, DotsSpinnerOverTheTopWindowStepsItsCaptionAndGoesOnDismiss) {
  auto top = CXRWindowManager::topWindow();
  ASSERT_EQ(top, window);
  std::weak_ptr<WCProgressDP> weak;
  {
    auto spinner = std::make_shared<WCProgressDP>(Rect{100, 200, 120, 120});
    weak = spinner;
    top->addSubview(spinner);
    ASSERT_EQ(spinner->dots().size(), 9u);
    EXPECT_EQ(spinner->dots()[0]->transform(), Transform::scale(0, 0)) << "dots start shrunk";
    // The dots share a full turn of a circle of radius 50 about (60, 60). The first is at the top,
    // (60, 10); dot 3 of 9 is a third of a turn on, at x = 60 + 50 * 0.866, about 103.3.
    EXPECT_EQ(spinner->dots()[0]->center(), (Point{60, 10}));
    EXPECT_NEAR(spinner->dots()[3]->center().x, 60 + 50 * std::sin(2 * 3.14159265358979 / 3), 1e-9);

    spinner->showWithTitle("加载中");
    EXPECT_TRUE(spinner->isPulsing());
    // Entry i is the caption after i steps, since each pass checks before it advances. Three dots
    // last through the first step, then come two, one and three again.
    const char* steps[] = {"加载中...", "加载中...", "加载中..", "加载中.", "加载中...", "加载中.."};
    for (const char* expected : steps) {
      SCOPED_TRACE(expected);
      EXPECT_TRUE(driver.exists(expected));
      advance(WCProgressDP::kCaptionStep);
    }
    auto caption = spinner->label.lock();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->frame().origin.y, 128);

    spinner->dismiss();
    EXPECT_FALSE(spinner->isPulsing());
    EXPECT_TRUE(spinner->subviews().empty()) << "the ring and the caption are gone";
    EXPECT_EQ(spinner->timer.lock(), nullptr);
    spinner->show();
    EXPECT_FALSE(spinner->isPulsing()) << "a spinner is used once";
    spinner->removeFromSuperview();
  }
  advance(1);
  EXPECT_TRUE(weak.expired()) << "dismissed, the caption timer no longer holds the spinner";
}

TEST_F(Progress, WebLineCreepsToNinetySevenPercentAndLeavesWhenThePageIsDone) {
  auto line = WCWebProgressLayer::layerWithFrame(Rect{0, 64, 375, 4});
  window->addSubview(line);
  advance(1);
  EXPECT_EQ(line->strokeEnd(), 0) << "paused until the page starts";
  line->startLoad();
  // Eighty steps reach about 0.8, so one adds 0.01 here. The extra millisecond keeps rounding from
  // losing the last step, and the tolerance is just over one step.
  advance(WCWebProgressLayer::kStep * 80 + 0.001);
  EXPECT_NEAR(line->strokeEnd(), 0.8, 0.011);
  advance(60);
  EXPECT_GE(line->strokeEnd(), 0.97);
  EXPECT_LT(line->strokeEnd(), 0.972);

  line->finishedLoad();
  EXPECT_EQ(line->strokeEnd(), 1);
  EXPECT_EQ(line->superview(), window.get());
  advance(0.25);
  EXPECT_EQ(line->superview(), nullptr);
  EXPECT_TRUE(line->isHidden());
}

}  // namespace
