/*
 * Drives the app delegate through a simulated application: launch, opened URLs, and trips to the
 * background and back. The fixture writes the publisher bundle before the delegate is made, and
 * each test launches first, because that path sets up the window, the shared facade and the
 * aggregation SDK. Time is the main loop's own and is moved with advance(), so the login delay and
 * the background allowance are checked without real waiting. Log lines are the evidence for calls
 * that leave no state to read.
 */
#include <gtest/gtest.h>

#include "aggregation/core/SDKCooperater.h"
#include "app/AppDelegate.h"
#include "app/CorvGameView.h"
#include "app/CorvSuperSDK.h"
#include "app/MyViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sim/publisher/PublisherSim.h"
#include "tests/app/AppTestBundle.h"
#include "tests/support/TestProcess.h"

namespace {

using platform::Application;
using platform::Value;

class AppDelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration is read from the bundle during launch, so both files have to be in place
    // before a test calls launch().
    apptest::writePublisherBundle(process, publisher);
    delegate = std::make_shared<app::AppDelegate>();
  }
  void launch(Value options = Value{{"UIApplicationLaunchOptionsURLKey", "corv://start"}}) {
    Application::sharedApplication().launch(delegate, std::move(options));
  }
  void advance(double s) { platform::mainLoop().advance(platform::seconds(s)); }
  Application& application() { return Application::sharedApplication(); }

  corvtest::TestProcess process;
  sim::PublisherSim publisher;  // not started: only its addresses are configured
  std::shared_ptr<app::AppDelegate> delegate;
};

TEST_F(AppDelegateTest, LaunchShowsTheRootControllerAndStartsTheAggregationSdkBeforeTheFirstLogin) {
  platform::LogCapture logs;
  launch();
  ASSERT_TRUE(delegate->window);
  EXPECT_EQ(application().keyWindow(), delegate->window);
  EXPECT_FALSE(delegate->window->isHidden());
  auto root = std::dynamic_pointer_cast<app::MyViewController>(delegate->window->rootViewController());
  ASSERT_TRUE(root);
  // The facade holds its delegate weakly, hence lock(); the window's root controller is what it
  // must point to.
  EXPECT_EQ(app::CorvSuperSDK::shareCorvSuperSDK().delegate.lock(), root);
  EXPECT_TRUE(root->gameView->isHidden());
  EXPECT_EQ(app::CorvSuperSDK::shareCorvSuperSDK().sdkArr.size(), 1u);

  auto& cooperater = aggregation::SDKCooperater::shareCooperater();
  EXPECT_TRUE(cooperater.hasCallInit);
  EXPECT_EQ(cooperater.platformCfg.productCode, Value("1001")) << "the bundle's sdkappid";
  EXPECT_EQ(cooperater.platformCfg.productKey, Value("key-1001"));
  EXPECT_EQ(cooperater.launchOptions["UIApplicationLaunchOptionsURLKey"], Value("corv://start"));
  EXPECT_FALSE(logs.contains("call login"));
  // 2.9 s and then 0.1 s bracket the delay: silent just before 3 s, logged on reaching it.
  advance(2.9);
  EXPECT_FALSE(logs.contains("call login"));
  advance(0.1);
  EXPECT_TRUE(logs.contains("call login")) << "3 s after the root view loaded";
}

TEST_F(AppDelegateTest, OpenedUrlsGoToTheAggregationSdkAndAreAlwaysAccepted) {
  launch();
  platform::LogCapture logs;
  auto& app = application();
  EXPECT_TRUE(delegate->openURL(app, "corv://a", Value{{"UIApplicationOpenURLOptionsSourceApplicationKey", "x"}}));
  EXPECT_TRUE(delegate->openURL(app, "corv://b", "com.other", Value()));
  EXPECT_TRUE(logs.contains("-[TesselSDK(Extend) openURL:sourceApplication:application:annotation:]"));
  EXPECT_TRUE(delegate->handleOpenURL(app, "corv://c"));
  EXPECT_TRUE(logs.contains("-[TesselSDK(Extend) openURL:application:]"));
}

TEST_F(AppDelegateTest, OneBackgroundTaskIsHeldWhileInTheBackground) {
  launch();
  auto& app = application();
  app.enterBackground();
  ASSERT_NE(delegate->backgroundTask, platform::BackgroundTaskInvalid);
  EXPECT_EQ(app.openBackgroundTasks(), std::vector<platform::BackgroundTaskIdentifier>{delegate->backgroundTask});

  auto first = delegate->backgroundTask;
  // This overwrites the stored id, so the old task has to be ended first or it would stay open
  // with nobody holding its id.
  delegate->applicationDidEnterBackground(app);  // twice without the foreground between
  EXPECT_NE(delegate->backgroundTask, first);
  EXPECT_EQ(app.openBackgroundTasks(), std::vector<platform::BackgroundTaskIdentifier>{delegate->backgroundTask})
      << "the first task was ended before the second began";

  app.moveToForeground();
  EXPECT_EQ(delegate->backgroundTask, platform::BackgroundTaskInvalid);
  EXPECT_TRUE(app.openBackgroundTasks().empty());
}

TEST_F(AppDelegateTest, AnExpiredBackgroundTaskEndsItself) {
  launch();
  auto& app = application();
  app.enterBackground();
  platform::LogCapture logs;
  // One second past the allowance makes the expiration handler run. The capture began after
  // entering the background, so the negative checks cover just the expiry and the return.
  advance(Application::kBackgroundTimeAllowance + 1);
  EXPECT_EQ(delegate->backgroundTask, platform::BackgroundTaskInvalid);
  EXPECT_TRUE(app.openBackgroundTasks().empty());
  EXPECT_FALSE(logs.contains("Background task")) << "the handler ended it, not the system";
  // The id is already invalid here, so returning must not end the task a second time.
  app.moveToForeground();
  EXPECT_EQ(delegate->backgroundTask, platform::BackgroundTaskInvalid);
  EXPECT_FALSE(logs.contains("Can't end BackgroundTask"));
}

}  // namespace
