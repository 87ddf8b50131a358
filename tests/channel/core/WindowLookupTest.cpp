/*
 * Checks how controllers and views are put on the app's top window, and what is reported when that
 * cannot be done. Each test starts a fresh TestProcess, builds windows and controllers by hand,
 * calls the window manager, and then looks at the resulting presentation or subviews. Animated
 * changes need UIDriver's settle before their end state can be checked.
 */
#include <gtest/gtest.h>

#include "channel/core/ui/CXRWindowManager.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using channel::CXRWindowManager;

namespace {

TEST(WindowLookup, PresentsAndLaysViewsOnTheTopWindowOrLogsWhenThereIsNone) {
  corvtest::TestProcess process;
  auto screen = std::make_shared<ViewController>();
  auto helper = std::make_shared<View>(Rect{0, 0, 50, 50});
  {
    LogCapture log;
    EXPECT_FALSE(CXRWindowManager::presentFromTopWindow(screen, true));
    EXPECT_FALSE(CXRWindowManager::addToTopWindow(helper));
    EXPECT_TRUE(log.contains("no top window controller to present from"));
    EXPECT_TRUE(log.contains("no top window to lay it on"));
  }

  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  {
    LogCapture log;
    // There is a top window now, but without a root controller nothing can present, so the message
    // is the same as with no window.
    EXPECT_FALSE(CXRWindowManager::presentFromTopWindow(screen, false)) << "a window without a root controller";
    EXPECT_TRUE(log.contains("no top window controller to present from"));
  }
  auto game = std::make_shared<ViewController>();
  window->setRootViewController(game);
  screen->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
  EXPECT_TRUE(CXRWindowManager::presentFromTopWindow(screen, true));
  UIDriver().settle();
  EXPECT_EQ(game->presentedViewController(), screen);
  EXPECT_TRUE(CXRWindowManager::addToTopWindow(helper));
  EXPECT_EQ(helper->superview(), window.get());
  // Subviews are ordered back to front, so the last one lies on top.
  EXPECT_EQ(window->subviews().back(), helper);
}

TEST(WindowLookup, APresentationTheRootControllerTurnsAwayIsReportedAsRefused) {
  corvtest::TestProcess process;
  auto window = std::make_shared<Window>();
  auto game = std::make_shared<ViewController>();
  window->setRootViewController(game);
  window->makeKeyAndVisible();
  auto first = std::make_shared<ViewController>();
  first->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
  ASSERT_TRUE(CXRWindowManager::presentFromTopWindow(first, true));

  auto second = std::make_shared<ViewController>();
  second->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
  // The first pass tries while the first controller is still being presented, the second after it
  // has settled. Each pass has its own log capture, so a message from the first cannot satisfy the
  // second.
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "first on screen" : "first on its way in");
    if (settled) UIDriver().settle();
    LogCapture log;
    EXPECT_FALSE(CXRWindowManager::presentFromTopWindow(second, true));
    EXPECT_FALSE(CXRWindowManager::presentFromTopWindow(first, false)) << "already presented";
    EXPECT_TRUE(log.contains("the presentation was refused"));
    EXPECT_EQ(game->presentedViewController(), first);
    // A refused controller must stay unattached, with no presenter left on it.
    EXPECT_EQ(second->presentingViewController(), nullptr);
  }
}

TEST(WindowLookup, ActivityOverlayOverTheTopWindowShowsAndHides) {
  corvtest::TestProcess process;
  // With no window there is nothing to lay the overlay over, and the call answers with null.
  EXPECT_EQ(ProgressHUD::showHUDAddedTo(CXRWindowManager::topWindow(), true), nullptr) << "no window, no overlay";

  auto window = std::make_shared<Window>();
  window->setRootViewController(std::make_shared<ViewController>());
  window->makeKeyAndVisible();
  auto hud = ProgressHUD::showHUDAddedTo(CXRWindowManager::topWindow(), true);
  ASSERT_NE(hud, nullptr);
  hud->setText("请稍候");
  UIDriver driver;
  driver.settle();
  EXPECT_TRUE(driver.exists("请稍候"));
  EXPECT_TRUE(ProgressHUD::hideHUDForView(*window, true));
  // The hide is animated, so the text is looked for after the animation has finished.
  driver.settle();
  EXPECT_FALSE(driver.exists("请稍候"));
  EXPECT_EQ(ProgressHUD::HUDForView(*window), nullptr);
}

}  // namespace
