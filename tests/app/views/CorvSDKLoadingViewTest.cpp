/*
 * Checks the two overlays of which a process has one each: the loading spinner and the launch
 * picture. The spinner is driven through static show() and hidden() calls that share one view,
 * created by whichever comes first and put into a window chosen at that moment. The tests
 * therefore arrange their windows before the first call, then look at the shared view and at
 * whether touches get past it.
 */
#include <gtest/gtest.h>

#include "app/views/CorvSDKLoadingView.h"
#include "app/views/LaunchImageView.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

namespace {

using app::CorvSDKLoadingView;
using namespace platform;

class LoadingViewTest : public ::testing::Test {
 protected:
  // Makes a window visible, as key window or not. The choice matters because the overlay prefers a
  // window that fills the screen and falls back on the key window.
  std::shared_ptr<Window> showWindow(Rect frame, bool key) {
    auto w = std::make_shared<Window>(frame);
    w->setRootViewController(std::make_shared<ViewController>());
    if (key)
      w->makeKeyAndVisible();
    else
      w->setHidden(false);
    return w;
  }

  corvtest::TestProcess process;
};

TEST_F(LoadingViewTest, JoinsTheFrontFullScreenWindowOnceAndCoversItWhileShown) {
  auto game = showWindow(Screen::mainScreen().bounds(), false);
  auto pay = std::make_shared<Button>(Rect{{20, 100}, {200, 44}});
  pay->setTitle("Pay", ControlState::Normal);
  int taps = 0;
  pay->addTarget([&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
  game->rootViewController()->view()->addSubview(pay);
  // A smaller key window (a panel) is not where the overlay goes.
  auto panel = showWindow(Rect{{10, 10}, {100, 100}}, true);

  // Hiding first makes the overlay, hidden.
  CorvSDKLoadingView::hidden();
  // Kept to compare with later calls: show() must reuse this view and not add a second one.
  auto overlay = CorvSDKLoadingView::sharedView();
  EXPECT_EQ(overlay->superview(), game.get());
  EXPECT_TRUE(overlay->isHidden());
  EXPECT_FALSE(overlay->aiv()->isAnimating());

  CorvSDKLoadingView::show();
  EXPECT_EQ(CorvSDKLoadingView::sharedView(), overlay);
  EXPECT_FALSE(overlay->isHidden());
  EXPECT_TRUE(overlay->aiv()->isAnimating());
  EXPECT_EQ(overlay->frame(), Screen::mainScreen().bounds());
  EXPECT_EQ(overlay->backgroundColor(), Color::clear());
  const auto& box = overlay->loadingView();
  EXPECT_EQ(box->bounds().size, (Size{90, 90}));
  EXPECT_EQ(box->center(), overlay->center());
  EXPECT_EQ(box->layer().cornerRadius, 25);
  EXPECT_EQ(box->backgroundColor(), Color::white().withAlpha(0.8));
  EXPECT_EQ(overlay->aiv()->color, Color::black());
  EXPECT_EQ(overlay->aiv()->center(), overlay->center());

  // The clear overlay takes the touch meant for the button under it.
  UIDriver driver(game);
  // The driver refuses to tap a covered button, and the count below confirms that the touch did
  // not get through.
  EXPECT_THROW(driver.tap("Pay"), UIDriverError);
  EXPECT_EQ(taps, 0);

  CorvSDKLoadingView::hidden();
  EXPECT_TRUE(overlay->isHidden());
  EXPECT_FALSE(overlay->aiv()->isAnimating());
  // A hidden view takes no touches, so the same button works again although the overlay is still
  // in the window.
  driver.tap("Pay");
  EXPECT_EQ(taps, 1);

  // It stays in the window it joined, even when another full-screen window comes later.
  auto later = showWindow(Screen::mainScreen().bounds(), true);
  CorvSDKLoadingView::show();
  EXPECT_EQ(overlay->superview(), game.get());
  // The window search does now give the newer window, so the overlay stayed put because it is not
  // moved, not because the search still finds the old one.
  EXPECT_EQ(CorvSDKLoadingView::lastWidow(), later);
}

TEST_F(LoadingViewTest, WithoutAFullScreenWindowTheKeyWindowIsUsedAndWithNoneItIsLogged) {
  auto panel = showWindow(Rect{{10, 10}, {100, 100}}, true);
  EXPECT_EQ(CorvSDKLoadingView::lastWidow(), panel);
  {
    // A nested process has no windows of its own, although the panel of the outer one is still
    // alive.
    corvtest::TestProcess other;
    LogCapture log;
    CorvSDKLoadingView::show();
    // The overlay is created all the same, just without a superview, so callers need not check for
    // a window first.
    EXPECT_EQ(CorvSDKLoadingView::sharedView()->superview(), nullptr);
    EXPECT_TRUE(log.contains("no window for the loading overlay"));
  }
}

TEST_F(LoadingViewTest, LaunchOverlayIsOnePerProcessWithTheLogoScaledToTheScreen) {
  auto launch = app::LaunchImageView::sharLaunchImageView();
  EXPECT_EQ(app::LaunchImageView::sharLaunchImageView(), launch);
  const Size screen = Screen::mainScreen().bounds().size;
  EXPECT_EQ(launch->frame(), Screen::mainScreen().bounds());
  EXPECT_EQ(launch->backgroundColor(), Color::white());
  auto logo = launch->logoImageView();
  EXPECT_EQ(logo->superview(), launch.get());
  // The logo is 150 by 90 on a 375 by 667 screen and each side scales on its own: a short side of
  // 750 gives a width of 750 / 375 * 150 = 300. Taking the shorter and the longer side, not width
  // and height, gives the same size in either orientation.
  EXPECT_DOUBLE_EQ(logo->bounds().size.width, std::min(screen.width, screen.height) / 375 * 150);
  EXPECT_DOUBLE_EQ(logo->bounds().size.height, std::max(screen.width, screen.height) / 667 * 90);
  EXPECT_EQ(logo->center(), launch->center());
  launch->showLaunchImage();
  EXPECT_EQ(launch->superview(), nullptr) << "showing it does nothing";
}

}  // namespace
