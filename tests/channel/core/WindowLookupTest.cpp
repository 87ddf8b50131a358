#include <gtest/gtest.h>

#include "channel/core/ui/CXRWindowManager.h"
#include "platform/foundation/Log.h"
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
  EXPECT_EQ(window->subviews().back(), helper);
}

}  // namespace
