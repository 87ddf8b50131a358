// Every part of the SDK that shows itself over the top window, when the game has no
// visible, opaque, full-screen window: each logs why and does nothing, never a crash,
// and a registration still logs the new account in.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "channel/center/CXRHelperBtn.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/CXRWindowManager.h"
#include "channel/login/window/WCLoginVC.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/TextField.h"
#include "tests/channel/login/LoginPanelFixture.h"

using channel::CXRHelperBtn;
using channel::CXRWindowManager;
using platform::Query;

namespace {

class NoTopWindow : public logintest::LoginFixture {
 protected:
  // The helper button put up after a login, its online-time report recorded.
  std::shared_ptr<CXRHelperBtn> helperAfterLogin() {
    // Null when there is no shared button. The cases that need it assert on the result in prepare,
    // while the window is still visible.
    auto button = CXRHelperBtn::shared();
    if (!button) return nullptr;
    CXRHelperBtn::show();
    // The report is recorded but not answered. The test keeps the callback and can end the play
    // later, once the window has gone.
    button->setOnlineTimeReport([this](std::function<void(const std::string&)> gameOver) {
      reports.push_back(std::move(gameOver));
    });
    button->startTimer();
    EXPECT_TRUE(platform::mainLoop().pumpUntilIdle());
    return button;
  }
  bool anyOnScreen(const std::string& className) { return driver.exists(Query::className(className)); }

  std::vector<std::function<void(const std::string&)>> reports;
};

TEST_F(NoTopWindow, EveryCallerLogsAndDoesNothing) {
  // Split in two because some parts have to be set up on a visible window first. The log line must
  // come from act, as the capture starts after prepare.
  struct Case {
    const char* name;
    const char* logLine;
    std::function<void()> prepare;  // while the game's window is still up
    std::function<void()> act;      // once it is gone
  };
  // Carries the helper button from a case's prepare to its act, so it stands outside both and is
  // emptied before each case.
  std::shared_ptr<CXRHelperBtn> button;
  const Case cases[] = {
      {"toast", "no visible full-screen window", [] {},
       [] { EXPECT_EQ(channel::CXRMessage::showMessage(std::string("密码错误")), nullptr); }},
      {"present", "no top window controller to present from", [] {},
       [this] {
         EXPECT_FALSE(CXRWindowManager::presentFromTopWindow(std::make_shared<platform::ViewController>(), true));
         // A refusal must not fall back on the game's own controller, although that one still
         // exists behind the hidden window.
         EXPECT_EQ(game->presentedViewController(), nullptr);
       }},
      {"lay on", "no top window to lay it on", [] {},
       [] { EXPECT_FALSE(CXRWindowManager::addToTopWindow(std::make_shared<platform::View>())); }},
      {"helper button", "no window to put the helper button on", [] {},
       [] {
         CXRHelperBtn::show();
         EXPECT_EQ(CXRHelperBtn::shared(), nullptr);
       }},
      {"user center", "no window with a root view controller to present the user center from",
       [&] { ASSERT_TRUE(button = helperAfterLogin()); },
       [&] {
         button->doShowHelperVC();
         EXPECT_FALSE(button->isHidden()) << "the button stays for the player to try again";
         EXPECT_FALSE(anyOnScreen("WCSuTabBarVC"));
       }},
      {"end of play", "no top window to lay it on",
       [&] {
         ASSERT_TRUE(button = helperAfterLogin());
         // Two minutes on the virtual clock bring exactly one online-time report from the timer.
         advance(120);
         ASSERT_EQ(reports.size(), 1u);
       },
       [&] { reports[0]("今日游戏时间已用完"); }},
      {"registration screenshot", "no window to take the screenshot of",
       [] { platform::PhotoAlbum::current().setAuthorizationStatus(platform::PhotoAuthorizationStatus::Authorized); },
       [this] {
         // Both callbacks are null, since the case looks at the server's calls and the screen and
         // not at a delivered result.
         auto login = channel::WCLoginVC::loadAlterLoginVCResultSuccess(nullptr, nullptr);
         ASSERT_TRUE(login);
         driver.settle();
         settle();  // the suggested name arrives
         driver.tap("一键注册");
         driver.find<platform::TextField>(Query::identifier("registerPassword"))->setText("newpass1");
         auto tick = driver.find<platform::Button>(Query::identifier("agree"));
         if (!tick->isSelected()) driver.tap(tick);
         driver.tap(driver.findById("register"));
         settle();
         EXPECT_TRUE(platform::PhotoAlbum::current().photos().empty());
         EXPECT_FALSE(driver.exists(channel::WCLoginVC::kRegisteredMessage));
         EXPECT_EQ(channel->calls("login/dologin").size(), 1u) << "the new account logs in at once";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh app, so a button or a window of the case before cannot stand
    // in for what this one should find missing.
    app.relaunch();
    configureApp();
    channel->clearCalls();
    reports.clear();
    button.reset();
    c.prepare();
    window->setHidden(true);  // the game's window has left the screen
    platform::LogCapture log;
    c.act();
    settle();
    driver.settle();
    EXPECT_TRUE(log.contains(c.logLine));
    EXPECT_FALSE(anyOnScreen("WCGameOverView"));
    // Shown again because a view laid on the hidden window would escape the check above and appear
    // to the player now.
    window->setHidden(false);
    EXPECT_FALSE(anyOnScreen("WCGameOverView")) << "nothing was laid on the hidden window either";
  }
}

}  // namespace
