/*
 * Runs a MyViewController in a window on virtual time and checks when it asks for a login and what
 * it shows afterwards. The controller's requests reach a scripted bridge through CorvSuperSDK, and
 * results go back through the SDK's delegate, as a channel would send them. Time moves on with
 * advance(), so the expected login times are exact seconds counted from SetUp.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "app/CorvGameView.h"
#include "app/CorvSuperSDK.h"
#include "app/MyViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/WebPage.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tests/app/BridgeRecorder.h"
#include "tests/support/TestProcess.h"

namespace {

using app::CorvSuperSDK;
using app::MyViewController;
using platform::Value;

// A bridge that notes the virtual second of each login and answers it as scripted.
class ScriptedBridge : public apptest::BridgeRecorder {
 public:
  void corvlogin() override {
    auto at = platform::Dispatch::current().clock().now().time_since_epoch() - start;
    loginsAt.push_back(std::chrono::duration<double>(at).count());
    // The answer runs inside the login call itself, so the controller must cope with a result that
    // arrives before its request has returned.
    if (answer) answer();
  }
  platform::Duration start{};
  std::vector<double> loginsAt;
  std::function<void()> answer;
};

class LoginLoopTest : public ::testing::Test {
 protected:
  // The page server, the bridge and its start time are all in place before the window shows the
  // controller, since that sets off the wait for the first login.
  void SetUp() override {
    platform::WebPages::current().servePrefix("https://game.test/", [this](const platform::HttpRequest& r) {
      pages.push_back(r.url);
      return std::make_shared<platform::WebPage>();
    });
    bridge = std::make_shared<ScriptedBridge>();
    bridge->start = platform::Dispatch::current().clock().now().time_since_epoch();
    CorvSuperSDK::shareCorvSuperSDK().sdkArr = {bridge};
    root = std::make_shared<MyViewController>();
    window = std::make_shared<platform::Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  void advance(double s) { platform::mainLoop().advance(platform::seconds(s)); }
  // What the facade reports, as the channel bridge would report it.
  static void report(bool success, Value info = {}) {
    // The delegate is held weakly and lock() is used unchecked, so this works only while root
    // keeps the controller alive.
    CorvSuperSDK::shareCorvSuperSDK().delegate.lock()->loginResult(success, info);
  }
  static void reportLogout() { CorvSuperSDK::shareCorvSuperSDK().delegate.lock()->logoutResult(); }
  bool gameShown() const { return !root->gameView->isHidden(); }

  corvtest::TestProcess process;
  std::vector<std::string> pages;
  std::shared_ptr<ScriptedBridge> bridge;
  std::shared_ptr<MyViewController> root;
  std::shared_ptr<platform::Window> window;
};

TEST_F(LoginLoopTest, TheGameWaitsHiddenAndTheFirstLoginComesThreeSecondsAfterTheViewLoaded) {
  EXPECT_EQ(CorvSuperSDK::shareCorvSuperSDK().delegate.lock(), root);
  ASSERT_TRUE(root->gameView);
  EXPECT_FALSE(gameShown());
  auto subviews = root->view()->subviews();
  ASSERT_EQ(subviews.size(), 2u);
  EXPECT_EQ(subviews[0], root->backgroundImage) << "the game view lies above the background";
  EXPECT_EQ(subviews[1], root->gameView);
  EXPECT_EQ(root->backgroundImage->frame(), root->view()->bounds());
  // Stopping just short of three seconds and then adding the rest pins the delay from both sides.
  advance(2.9);
  EXPECT_TRUE(bridge->loginsAt.empty());
  advance(0.1);
  EXPECT_EQ(bridge->loginsAt, std::vector<double>{3});
  advance(60);
  EXPECT_EQ(bridge->loginsAt.size(), 1u) << "without a result nothing more happens";
}

TEST_F(LoginLoopTest, FailedLoginsAreTriedAgainThreeSecondsLaterUntilOneLoadsTheGame) {
  int failures = 2;
  bridge->answer = [&] {
    // With failures at 2, the logins at 3 and 6 seconds fail and the one at 9 succeeds. Advancing
    // to 20 also shows that success ends the retries.
    if (failures-- > 0)
      report(false);
    else
      report(true, Value{{"uid", Value("1")}, {"token", Value("t")}, {"loginUrl", Value("https://game.test/p?uid=1")}});
  };
  advance(20);
  EXPECT_EQ(bridge->loginsAt, (std::vector<double>{3, 6, 9}));
  EXPECT_TRUE(gameShown());
  EXPECT_EQ(pages, std::vector<std::string>{"https://game.test/p?uid=1"});
  EXPECT_EQ(root->gameView->gameView->URL(), "https://game.test/p?uid=1");
}

// Failures reported at 3 and 4 seconds lead to logins at 6 and 7: each failure starts its own
// wait, and neither cancels nor merges with the other.
TEST_F(LoginLoopTest, TwoFailuresInARowScheduleTwoLogins) {
  advance(3);
  report(false);
  advance(1);
  report(false);
  advance(1.9);
  EXPECT_EQ(bridge->loginsAt, (std::vector<double>{3}));
  advance(0.1);
  EXPECT_EQ(bridge->loginsAt, (std::vector<double>{3, 6}));
  advance(1);
  EXPECT_EQ(bridge->loginsAt, (std::vector<double>{3, 6, 7}));
}

TEST_F(LoginLoopTest, ALogoutHidesTheGameAndLogsInAgainOneSecondLaterKeepingThePage) {
  advance(3);
  report(true, Value{{"loginUrl", Value("https://game.test/a?uid=1")}});
  platform::mainLoop().drain();
  ASSERT_TRUE(gameShown());
  // Moves the clock from 3 to 13, so the logout there brings a login at 14, one second later
  // rather than the three after a failure.
  advance(10);
  reportLogout();
  EXPECT_FALSE(gameShown());
  advance(0.9);
  EXPECT_EQ(bridge->loginsAt, (std::vector<double>{3}));
  advance(0.1);
  EXPECT_EQ(bridge->loginsAt, (std::vector<double>{3, 14}));
  EXPECT_EQ(root->gameView->gameView->URL(), "https://game.test/a?uid=1") << "the old page stays in the hidden view";

  reportLogout();  // while waiting: still a login a second later
  advance(1);
  EXPECT_EQ(bridge->loginsAt, (std::vector<double>{3, 14, 15}));
  // Only this second success replaces the old page and shows the view again; the logins requested
  // in between left it hidden.
  report(true, Value{{"loginUrl", Value("https://game.test/b?uid=2")}});
  platform::mainLoop().drain();
  EXPECT_TRUE(gameShown());
  EXPECT_EQ(root->gameView->gameView->URL(), "https://game.test/b?uid=2");
}

}  // namespace
