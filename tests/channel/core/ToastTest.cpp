/*
 * Checks which window counts as the top one and how a toast is placed, sized and removed. Windows
 * are built in a chosen order with chosen frames, and the top-window search then decides where a
 * toast without a host goes. Toasts given a host view skip that dependence on windows, which lets
 * the geometry be checked against a fixed 320 by 480 area. Time moves through the main loop, so
 * the delay and fade need no real waiting.
 */
#include <gtest/gtest.h>

#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/CXRWindowManager.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using channel::CXRMessage;
using channel::CXRWindowManager;

namespace {

class ToastAndWindows : public ::testing::Test {
 protected:
  // The caller must keep the returned pointer for as long as it checks the window. A window that
  // is not made key is still shown, which lets a test separate being key from being in front.
  std::shared_ptr<Window> showWindow(Rect frame, bool key) {
    auto w = std::make_shared<Window>(frame);
    w->setRootViewController(std::make_shared<ViewController>());
    if (key)
      w->makeKeyAndVisible();
    else
      w->setHidden(false);
    return w;
  }
  void advance(double s) { mainLoop().advance(seconds(s)); }
  std::shared_ptr<Label> labelIn(const View& box) {
    return std::dynamic_pointer_cast<Label>(box.subviews().at(0));
  }

  corvtest::TestProcess process;
};

TEST_F(ToastAndWindows, TopWindowIsTheFrontMostVisibleOpaqueFullScreenWindow) {
  const Rect screen = Screen::mainScreen().bounds();
  auto game = showWindow(screen, true);
  EXPECT_EQ(CXRWindowManager::topWindow(), game);

  // A small key window (a panel) does not count; the front-most full-screen one does.
  auto second = showWindow(screen, false);
  auto panel = showWindow(Rect{20, 20, 200, 200}, true);
  EXPECT_EQ(CXRWindowManager::topWindow(), second);

  // A window that is not opaque is passed over, so the search falls back to the game window behind
  // it. Hiding that one too leaves only the small panel, which does not qualify.
  second->setOpaque(false);
  EXPECT_EQ(CXRWindowManager::topWindow(), game);
  game->setHidden(true);

  LogCapture log;
  EXPECT_EQ(CXRWindowManager::topWindow(), nullptr);
  EXPECT_TRUE(log.contains("no visible full-screen window"));
  // With no window to show over, a toast is logged and dropped, never a crash.
  EXPECT_EQ(CXRMessage::showMessage(std::string("登录失败")), nullptr);
  EXPECT_EQ(panel->subviews().size(), 1u) << "only the panel's own root view";
}

TEST_F(ToastAndWindows, NoWindowAtAllGivesNothing) {
  LogCapture log;
  EXPECT_EQ(CXRWindowManager::topWindow(), nullptr);
  EXPECT_EQ(CXRMessage::showMessage(std::string("x")), nullptr);
  EXPECT_TRUE(log.contains("no visible full-screen window"));
}

TEST_F(ToastAndWindows, ToastShowsOverTheTopWindowAndLeavesAfterItsDelayAndFade) {
  auto game = showWindow(Screen::mainScreen().bounds(), true);
  auto box = CXRMessage::showMessage(std::string("密码错误"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->superview(), game.get());
  UIDriver driver;
  EXPECT_TRUE(driver.exists("密码错误"));
  EXPECT_EQ(box->backgroundColor(), Color::black());
  EXPECT_EQ(box->layer().cornerRadius, 5);

  // Stops 10 ms before delay plus fade is over, then takes the last 10 ms, which pins the removal
  // to the end of the fade. The test's own pointer keeps the box alive for the check after it has
  // left the window.
  advance(CXRMessage::kDelay + CXRMessage::kFadeDuration - 0.01);
  EXPECT_EQ(box->superview(), game.get()) << "still there until the fade ends";
  advance(0.01);
  EXPECT_EQ(box->superview(), nullptr);
  EXPECT_FALSE(driver.exists("密码错误"));
}

TEST_F(ToastAndWindows, ToastGeometry) {
  auto host = std::make_shared<View>(Rect{0, 0, 320, 480});
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"short", "成功"},
      {"longer than a line", std::string(60, 'w') + " 请先完成实名认证后再进行游戏充值操作谢谢配合"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto box = CXRMessage::showMessage(c.text, host);
    ASSERT_NE(box, nullptr);
    auto label = labelIn(*box);
    ASSERT_NE(label, nullptr);
    const Rect l = label->frame(), b = box->frame();
    EXPECT_EQ(l.origin, (Point{10, 10}));
    EXPECT_EQ(b.size.width, l.size.width + 20);
    EXPECT_EQ(b.size.height, l.size.height + 20);
    EXPECT_LE(l.size.width, 280);
    EXPECT_LE(b.size.width, 300);
    EXPECT_DOUBLE_EQ(b.origin.x, (320 - b.size.width) / 2);
    // The box is centred across, with two thirds of the free height above it. The empty text's 20
    // by 20 box lands at x = (320 - 20) / 2 = 150 and y = 460 / 3 * 2, about 306.7.
    EXPECT_DOUBLE_EQ(b.origin.y, (480 - b.size.height) / 3 * 2);
    EXPECT_EQ(label->font(), Font::boldSystemFontOfSize(16));
    EXPECT_EQ(label->textColor(), Color::white());
    // The size is in bytes, so only the long case passes 60; the short one has two characters of
    // three bytes each in UTF-8.
    if (c.text.size() > 60) {
      EXPECT_GT(l.size.width, 260) << "wraps at the 280-point width, then fits its widest line";
      EXPECT_GT(label->lineCountForWidth(280), 1u);
    }
    if (c.text.empty()) {
      EXPECT_EQ(b.size, (Size{20, 20}));
    }
  }
  EXPECT_EQ(host->subviews().size(), 3u) << "toasts are not queued";
  // No text at all differs from empty text: it gives no box and adds nothing to the host, while
  // the empty string above still made a bare 20 by 20 box.
  EXPECT_EQ(CXRMessage::showMessage(std::nullopt, host), nullptr);
  EXPECT_EQ(host->subviews().size(), 3u);
}

TEST_F(ToastAndWindows, MeasuresEmptyTextAsAPlaceholderAndDefaultsTheSize) {
  const double wu = Font::systemFontOfSize(13).widthOfText("无");
  // A font size of zero or below falls back to 13 points, and empty text is measured as if it were
  // the single character 无.
  EXPECT_DOUBLE_EQ(CXRMessage::getWidthWithText("", 20, 0), wu);
  EXPECT_DOUBLE_EQ(CXRMessage::getWidthWithText("ab", 20, -1), Font::systemFontOfSize(13).widthOfText("ab"));
  EXPECT_DOUBLE_EQ(CXRMessage::getWidthWithText("ab", 20, 16), Font::systemFontOfSize(16).widthOfText("ab"));
}

}  // namespace
