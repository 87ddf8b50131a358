/*
 * Follows an application through launch, background, foreground and termination, and covers URL
 * opening, background tasks, windows and screen rotation. A delegate and a notification observer
 * write into one journal, so their relative order can be compared as a list of strings. Tests that
 * use the journal launch the app first and empty the journal between steps with take(). Time and
 * queued callbacks advance only when the test drives the main loop.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/InstalledApps.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

// Records delegate calls and the application's notifications in one journal.
struct Recording : ApplicationDelegate {
  // Not owned: it points at the fixture's vector and must be set before launch, because the first
  // callback already writes through it.
  std::vector<std::string>* journal;
  bool didFinishLaunchingWithOptions(Application&, const Value& options) override {
    journal->push_back("delegate launch " + options["source"].stringValue());
    return true;
  }
  bool openURL(Application&, const std::string& url, const Value& options) override {
    journal->push_back("delegate open " + url + " from " +
                       options["UIApplicationOpenURLOptionsSourceApplicationKey"].stringValue());
    return true;
  }
  void applicationWillResignActive(Application&) override { journal->push_back("delegate resign"); }
  void applicationDidEnterBackground(Application&) override { journal->push_back("delegate background"); }
  void applicationWillEnterForeground(Application&) override { journal->push_back("delegate foreground"); }
  void applicationDidBecomeActive(Application&) override { journal->push_back("delegate active"); }
  void applicationWillTerminate(Application&) override { journal->push_back("delegate terminate"); }
};

// Gives each test its own process state, the shared application and a combined journal. The
// delegate is connected to the journal in SetUp, but each test decides itself when to launch.
class UIApplication : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& center = NotificationCenter::defaultCenter();
    // The empty name subscribes to notifications of every name, so the callback filters: rfind
    // with position 0 matches only names that start with the prefix, and the sender check drops
    // those posted by other objects.
    observation = NotificationObservation(center, center.addObserver("", [this](const Notification& n) {
      if (n.name.rfind("UIApplication", 0) == 0 && n.sender == &app) journal.push_back(n.name);
    }));
    delegate->journal = &journal;
  }
  // Hands over the entries and leaves the journal empty, so the next check sees only what happened
  // since this call.
  std::vector<std::string> take() { return std::exchange(journal, {}); }

  // Declared first, so it is set up before the application is requested below and destroyed after
  // all other members.
  corvtest::TestProcess process;
  Application& app = Application::sharedApplication();
  std::vector<std::string> journal;
  std::shared_ptr<Recording> delegate = std::make_shared<Recording>();
  // Declared last, so it is destroyed first, while the journal that the observer's callback writes
  // to still exists.
  NotificationObservation observation;
};

TEST_F(UIApplication, LifecycleCallsTheDelegateThenPostsInTheSystemOrder) {
  app.launch(delegate, Value{{"source", "test"}});
  EXPECT_EQ(take(), (std::vector<std::string>{"delegate launch test", "UIApplicationDidFinishLaunchingNotification",
                                              "delegate active", "UIApplicationDidBecomeActiveNotification"}));
  EXPECT_EQ(app.applicationState(), ApplicationState::Active);
  app.moveToBackground();
  EXPECT_EQ(take(), (std::vector<std::string>{"delegate resign", "UIApplicationWillResignActiveNotification",
                                              "delegate background", "UIApplicationDidEnterBackgroundNotification"}));
  app.enterBackground();
  EXPECT_TRUE(take().empty()) << "already in the background";
  app.moveToForeground();
  EXPECT_EQ(take(), (std::vector<std::string>{"delegate foreground", "UIApplicationWillEnterForegroundNotification",
                                              "delegate active", "UIApplicationDidBecomeActiveNotification"}));
  // Terminating an active app passes through resigning but not through the background, so no
  // background entries appear.
  app.terminate();
  EXPECT_EQ(take(), (std::vector<std::string>{"delegate resign", "UIApplicationWillResignActiveNotification",
                                              "delegate terminate", "UIApplicationWillTerminateNotification"}));
}

TEST_F(UIApplication, OpeningAnotherAppSendsThisOneAwayAndItsReturnURLBringsItBack) {
  LogCapture logs;
  // Declares the app's own URL scheme in its bundle before launch; the return URL and the last
  // part of this test depend on it.
  std::ofstream(process.bundleDir() / "Info.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>CFBundleURLTypes</key>"
         "<array><dict><key>CFBundleURLSchemes</key><array><string>VorlixOrviPayScheme42</string></array></dict>"
         "</array></dict></plist>\n";
  app.launch(delegate);
  std::vector<std::string> wallet;
  // The other app answers from inside its own open handler, so the whole round trip, away and
  // back, happens within a single openURL request.
  InstalledApps::current().install("orvipay", "com.orvipay.wallet", [&](const std::string& url) {
    wallet.push_back(url);
    app.deliverURL("VorlixOrviPayScheme42://safepay?resultStatus=9000", "com.orvipay.wallet");
  });
  take();
  // Schemes are compared without regard to case, so upper case still finds the installed app. The
  // next two fail because no app takes the scheme and because the text has no scheme at all.
  EXPECT_TRUE(app.canOpenURL("ORVIPAY://orvipayclient/?x"));
  EXPECT_FALSE(app.canOpenURL("pexaBox://quickLogin&1"));
  EXPECT_FALSE(app.canOpenURL("not a url"));
  std::vector<bool> opened;
  app.openURL("orvipay://orvipayclient/?x", {}, [&](bool ok) { opened.push_back(ok); });
  app.openURL("pexaBox://quickLogin&1", {}, [&](bool ok) { opened.push_back(ok); });
  EXPECT_TRUE(opened.empty()) << "the answer comes on the main queue";
  mainLoop().drain();
  EXPECT_EQ(opened, (std::vector<bool>{true, false}));
  EXPECT_EQ(wallet, (std::vector<std::string>{"orvipay://orvipayclient/?x"}));
  // The order to keep is that the return URL reaches the delegate after the foreground
  // notification and before the app becomes active, so openURL runs in an app that is not active
  // yet.
  EXPECT_EQ(take(), (std::vector<std::string>{
                        "delegate resign", "UIApplicationWillResignActiveNotification", "delegate background",
                        "UIApplicationDidEnterBackgroundNotification", "delegate foreground",
                        "UIApplicationWillEnterForegroundNotification",
                        "delegate open VorlixOrviPayScheme42://safepay?resultStatus=9000 from com.orvipay.wallet",
                        "delegate active", "UIApplicationDidBecomeActiveNotification"}));
  // Only the URL that an app accepted is listed; the failed one leaves no trace here.
  EXPECT_EQ(InstalledApps::current().openedURLs(), (std::vector<std::string>{"orvipay://orvipayclient/?x"}));

  // The lower-case spelling still matches the declared scheme. The app stays active, so the
  // journal holds no lifecycle entries, and the source is the app's own identifier.
  app.openURL("vorlixorvipayscheme42://safepay?again", {});
  mainLoop().drain();
  EXPECT_EQ(take(), (std::vector<std::string>{"delegate open vorlixorvipayscheme42://safepay?again from com.corv.test"}))
      << "a URL of this app's own scheme comes straight to it";
}

TEST_F(UIApplication, BackgroundTasksExpireThirtySecondsIntoTheBackground) {
  app.launch(delegate);
  LogCapture logs;
  std::vector<std::string> expired;
  // The identifier is known only when the call returns, so the handler captures this variable by
  // reference and reads it at expiry. It must therefore outlive the task.
  BackgroundTaskIdentifier kept = 0;
  kept = app.beginBackgroundTaskWithExpirationHandler([&] {
    expired.push_back("kept");
    app.endBackgroundTask(kept);
  });
  // This handler does not end its task. At expiry the task is closed anyway and a log line names
  // it, which the checks below rely on.
  BackgroundTaskIdentifier forgotten = app.beginBackgroundTaskWithName("upload", [&] { expired.push_back("forgotten"); });
  EXPECT_NE(kept, BackgroundTaskInvalid);
  EXPECT_NE(kept, forgotten);
  mainLoop().advance(seconds(100));
  EXPECT_TRUE(expired.empty()) << "no clock runs in the foreground";
  app.moveToBackground();
  mainLoop().advance(seconds(10));
  // The allowance is 30 seconds, so 30 - 10 = 20 remain.
  EXPECT_EQ(app.backgroundTimeRemaining(), 20);
  // Returning to the foreground resets the allowance. Were the stays added up, 10 + 29.9 = 39.9
  // seconds would already have expired both tasks at the next check.
  app.moveToForeground();
  app.moveToBackground();
  mainLoop().advance(seconds(29.9));
  EXPECT_TRUE(expired.empty()) << "a new stay in the background starts a new allowance";
  mainLoop().advance(seconds(0.1));
  EXPECT_EQ(expired, (std::vector<std::string>{"kept", "forgotten"}));
  EXPECT_TRUE(app.openBackgroundTasks().empty());
  EXPECT_TRUE(logs.contains("(\"upload\") was not ended before it expired"));
  // The handler already ended this task at expiry, so a second end finds no such identifier and is
  // logged without further effect.
  app.endBackgroundTask(kept);
  EXPECT_TRUE(logs.contains("no background task exists with identifier"));
}

TEST_F(UIApplication, TheKeyWindowPassesToTheFrontMostVisibleWindow) {
  auto main = std::make_shared<Window>();
  main->makeKeyAndVisible();
  auto login = std::make_shared<Window>();
  login->setHidden(false);
  EXPECT_EQ(app.keyWindow(), main) << "showing a window does not make it key";
  EXPECT_EQ(app.windows(), (std::vector<std::shared_ptr<Window>>{main, login}));
  auto alert = std::make_shared<Window>();
  alert->setWindowLevel(WindowLevelAlert);
  alert->makeKeyAndVisible();
  // Hiding and showing brings a window to the front of its own level. That would make login the
  // last in the list if the level did not count first.
  login->setHidden(true);
  login->setHidden(false);
  EXPECT_EQ(app.windows().back(), alert) << "the level comes before the order";
  // This is the last strong reference, as the application does not keep windows alive. Key status
  // goes to login, which was shown last, and not back to main, which held it before.
  alert.reset();
  EXPECT_EQ(app.keyWindow(), login) << "the front-most visible window takes over";
  login.reset();
  EXPECT_EQ(app.keyWindow(), main);
  EXPECT_EQ(app.windows().size(), 1u);
}

TEST_F(UIApplication, TurningTheStatusBarTurnsTheScreen) {
  auto& center = NotificationCenter::defaultCenter();
  int changes = 0;
  NotificationObservation o(center, center.addObserver("UIApplicationDidChangeStatusBarOrientationNotification",
                                                       [&](const Notification&) { ++changes; }));
  // Copied before the turn, because the screen's bounds swap width and height: 375 by 667, for
  // example, becomes 667 by 375.
  Rect portrait = Screen::mainScreen().bounds();
  auto full = std::make_shared<Window>();
  // An explicit frame that does not fill the screen must come through the rotation unchanged,
  // unlike the window above, which takes the screen's size.
  auto small = std::make_shared<Window>(Rect{10, 20, 100, 50});
  full->makeKeyAndVisible();
  small->setHidden(false);
  app.setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
  EXPECT_EQ(Screen::mainScreen().bounds(), (Rect{0, 0, portrait.height(), portrait.width()}));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(full->frame(), Screen::mainScreen().bounds()) << "a full-screen window turns with the interface";
  EXPECT_EQ(small->frame(), (Rect{10, 20, 100, 50}));
}

}  // namespace
