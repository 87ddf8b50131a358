// The channel SDK's entry against the simulated channel server on the virtual clock: a
// game app whose delegate hands its launch and opened URLs to the SDK, as a game does.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/center/CXRHelperBtn.h"
#include "channel/core/ShareVale.h"
#include "channel/core/VorlixSDK.h"
#include "channel/core/WCSdkInitUtil.h"
#include "channel/core/WCUpdateView.h"
#include "channel/login/window/WCLoginVC.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/URLCache.h"
#include "platform/security/Keychain.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sim/channel/BoxApp.h"
#include "sim/channel/ChannelSim.h"
#include "sim/wallet/WalletApp.h"
#include "tests/channel/core/WCTestBundle.h"
#include "tests/channel/core/net/CodecTestSupport.h"

using channel::ShareVale;
using channel::VorlixSDK;
using channel::WCSdkInitUtil;
using channel::WCTakeBack;
using channel::WCUpdateView;
using platform::Value;

namespace {

using wctest::kGameScheme;

// The game's delegate: the SDK starts at launch and takes back every opened URL.
class GameDelegate : public platform::ApplicationDelegate {
 public:
  // The launch request starts from here, so whatever the SDK should find at launch, such as the
  // plist, server list, update URL or old defaults, must be set up before launchGame().
  bool didFinishLaunchingWithOptions(platform::Application&, const Value&) override {
    VorlixSDK::didFinishLaunching();
    return true;
  }
  bool openURL(platform::Application& app, const std::string& url, const Value& options) override {
    VorlixSDK::application_openURL_options(app, url, options);
    return true;
  }
};

// The defaulted comparison lets a whole refusal be checked at once, both through std::optional and
// inside a vector.
struct LoginFailure {
  int code;
  std::string message;
  bool operator==(const LoginFailure&) const = default;
};

class VorlixSDKTest : public ::testing::Test {
 protected:
  // The opener stands in for the login window: it counts the request and keeps both callbacks, so
  // a test can answer as the window would. Both hooks capture this fixture, so TearDown must put
  // the previous ones back before it is destroyed.
  void SetUp() override {
    previousOpener = VorlixSDK::setLoginWindowOpener(
        [this](VorlixSDK::LoginSuccess success, VorlixSDK::LoginWindowFailed failed) {
          ++windowsOpened;
          windowSuccess = std::move(success);
          windowFailed = std::move(failed);
        });
    previousHandler = VorlixSDK::setOrvipayResultHandler([this](const Value& r) { payResults.push_back(r); });
  }
  void TearDown() override {
    VorlixSDK::setLoginWindowOpener(std::move(previousOpener));
    VorlixSDK::setOrvipayResultHandler(std::move(previousHandler));
  }

  // Call this before launchGame(). The server has to be running before its entries are written to
  // the game's server list. The ids written here, 2001, 1001 and 77, are the ones the launch
  // request is later checked for. The ASSERT leaves only this helper, not the calling test.
  void startServer(sim::ChannelSeed seed = {}) {
    seed.accounts.push_back({.userName = "player01", .password = "secret01"});
    channel = std::make_unique<sim::ChannelSim>(seed, sim::SimServerOptions{.clock = &serverClock});
    ASSERT_TRUE(channel->start());
    chtest::installCodecKeys(app);
    chtest::writeServers(app, channel->serverEntries());
    wctest::writeWCPlist(app, Value{{"VORLIX_GAMEID", "2001"}, {"VORLIX_APPID", "1001"}});
    wctest::addChannelFile(app, "77");
  }

  // The game's window, then its launch.
  void launchGame(bool withWindow = true) {
    if (withWindow) {
      window = std::make_shared<platform::Window>();
      window->setRootViewController(std::make_shared<platform::ViewController>());
      window->makeKeyAndVisible();
    }
    auto& application = platform::Application::sharedApplication();
    application.registerURLScheme(kGameScheme);
    application.launch(std::make_shared<GameDelegate>());
    settle();
  }

  static void settle() { ASSERT_TRUE(platform::mainLoop().pumpUntilIdle()); }

  // Looks only at direct subviews of the fixture's own window. With no window the list is empty,
  // which by itself does not show that no update view was attempted.
  std::vector<std::shared_ptr<WCUpdateView>> updateViews() const {
    std::vector<std::shared_ptr<WCUpdateView>> views;
    if (!window) return views;
    for (auto& view : window->subviews())
      if (auto update = std::dynamic_pointer_cast<WCUpdateView>(view)) views.push_back(update);
    return views;
  }

  // Reports only a refusal made before the call returns; an empty result means that none came by
  // then. The failure callback refers to a local variable, so a windowFailed saved during this
  // call must not be run afterwards. Make a new login request with longer-lived variables first.
  std::optional<LoginFailure> login() {
    std::optional<LoginFailure> failure;
    VorlixSDK::loadLoginViewResultSuccess(
        [](const std::string&, const std::string&, const std::string&, const std::string&) {},
        [&](int code, const std::string& message) { failure = LoginFailure{code, message}; });
    return failure;
  }

  corvtest::TestProcess app;
  // The server holds this clock by address, so it is declared before the channel and destroyed
  // after it. It starts at a fixed time, independent of the real date.
  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  std::unique_ptr<sim::ChannelSim> channel;
  std::shared_ptr<platform::Window> window;

  int windowsOpened = 0;
  VorlixSDK::LoginSuccess windowSuccess;
  VorlixSDK::LoginWindowFailed windowFailed;
  std::vector<Value> payResults;
  VorlixSDK::LoginWindowOpener previousOpener;
  VorlixSDK::OrvipayResultHandler previousHandler;
};

TEST_F(VorlixSDKTest, LaunchFetchesTheSdkInfoInstallsTheUrlCacheAndLetsTheLoginOpen) {
  startServer();
  launchGame();

  auto calls = channel->calls("Service/getkefu");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].coded);
  // z and g are the app id and game id from the plist and f is the number from the channel file,
  // so this shows that all three sources reach the request.
  EXPECT_EQ(calls[0].params, (Value{{"z", "1001"}, {"x", "ios"}, {"v", "4"}, {"g", "2001"}, {"f", "77"}}))
      << calls[0].params.toJSON();
  auto cache = platform::URLCache::sharedURLCache();
  // The capacities are 4 MiB (4 * 1024 * 1024) in memory and 32 MiB on disk.
  EXPECT_EQ(cache->memoryCapacity(), 4194304u);
  EXPECT_EQ(cache->diskCapacity(), 33554432u);
  EXPECT_EQ(cache->directory().filename(), "nsurlcache");
  EXPECT_EQ(WCSdkInitUtil::sharedInstance().updateUrl(), "");
  EXPECT_TRUE(updateViews().empty());

  // The window's values pass on unchanged; its code text is read as an integer.
  EXPECT_EQ(login(), std::nullopt);
  ASSERT_EQ(windowsOpened, 1);
  std::vector<std::string> got;
  std::vector<LoginFailure> failures;
  // This second request replaces the callbacks saved by login(), whose failure callback refers to
  // a variable that is gone. Only after it may windowSuccess and windowFailed be run.
  VorlixSDK::loadLoginViewResultSuccess(
      [&](const std::string& t, const std::string& u, const std::string& s, const std::string& r) {
        got = {t, u, s, r};
      },
      [&](int code, const std::string& message) { failures.push_back({code, message}); });
  windowSuccess("1700000000", "sub01", "abc123", "1");
  EXPECT_EQ(got, (std::vector<std::string>{"1700000000", "sub01", "abc123", "1"}));
  // The window passes message then code text, while the caller receives code then message. "-9"
  // becomes -9, and text that is not a number becomes 0.
  windowFailed("注销", "-9");
  windowFailed("用户名或密码错误", "not a number");
  EXPECT_EQ(failures, (std::vector<LoginFailure>{{-9, "注销"}, {0, "用户名或密码错误"}}));
}

TEST_F(VorlixSDKTest, AnUpdateRequiredSdkShowsTheUpdateViewAndRefusesEveryLogin) {
  sim::ChannelSeed seed;
  startServer(seed);
  // Set between server start and launch, because the launch request is what fetches the URL.
  channel->setUpdateUrl(channel->updatePageURL());
  launchGame();

  ASSERT_EQ(updateViews().size(), 1u);
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  EXPECT_EQ(updateViews()[0]->center(), (platform::Point{screen.size.width / 2, screen.size.height / 2}));

  EXPECT_EQ(login(), (LoginFailure{-10, "SDK需要更新"}));
  EXPECT_EQ(login(), (LoginFailure{-10, "SDK需要更新"}));
  EXPECT_EQ(windowsOpened, 0);
  // One view came from the launch and one from each of the two refused logins, 1 + 2 = 3. An
  // attempt adds a view without replacing the earlier ones.
  EXPECT_EQ(updateViews().size(), 3u) << "one more update view for each login attempt";

  platform::UIDriver driver;
  driver.settle();
  driver.tap(WCUpdateView::kButtonTitle);
  settle();
  const auto& opened = platform::InstalledApps::current().openedURLs();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back(), channel->updatePageURL());
}

TEST_F(VorlixSDKTest, AnUpdateUrlThatIsNoUrlOrAFailedRequestLeavesTheLoginWorking) {
  struct Case {
    const char* name;
    std::optional<std::string> url;  // none: the request fails
  } cases[] = {{"empty", ""}, {"not a url", "update soon"}, {"transport failure", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own process and server in place of startServer(), so an update URL or
    // fault cannot carry over to the next one. The fixture still supplies the window, the opener
    // and the server clock.
    corvtest::TestProcess game;
    sim::ChannelSim server({}, sim::SimServerOptions{.clock = &serverClock});
    ASSERT_TRUE(server.start());
    chtest::installCodecKeys(game);
    chtest::writeServers(game, server.serverEntries());
    wctest::writeWCPlist(game, Value{{"VORLIX_GAMEID", "2001"}, {"VORLIX_APPID", "1001"}});
    // A case without a URL makes the route answer with status 500. The error is then logged and
    // the login still opens, so a failed check does not lock players out.
    if (c.url)
      server.setUpdateUrl(*c.url);
    else
      server.fault("Service/getkefu", sim::RouteFault::withStatus(500));
    window.reset();
    platform::LogCapture log;
    launchGame();
    EXPECT_TRUE(updateViews().empty());
    // The opener and its counter belong to the fixture and outlive a case, so the count starts
    // again here.
    windowsOpened = 0;
    EXPECT_EQ(login(), std::nullopt);
    EXPECT_EQ(windowsOpened, 1);
    if (!c.url) {
      EXPECT_TRUE(log.contains("errorStr = 服务器错误"));
    }
  }
}

TEST_F(VorlixSDKTest, WithoutAKeyWindowTheUpdateViewIsLoggedAndDropped) {
  startServer();
  channel->setUpdateUrl(channel->updatePageURL());
  platform::LogCapture log;
  launchGame(/*withWindow=*/false);
  EXPECT_TRUE(log.contains("no key window for the update view"));
  // The refusal depends on the update URL and not on the view: the login is still turned down with
  // -10 although nothing could be shown.
  EXPECT_EQ(login(), (LoginFailure{-10, "SDK需要更新"}));
  EXPECT_EQ(windowsOpened, 0);
}

TEST_F(VorlixSDKTest, LaunchMovesAPasswordAnEarlierVersionLeftInTheDefaults) {
  startServer();
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  // The old values must be in the defaults before launch, since the move happens during it.
  // Afterwards the defaults no longer hold the password, but ShareVale still returns it.
  defaults.setObject("player01", std::string(ShareVale::kUserNameKey));
  defaults.setObject("secret01", std::string(ShareVale::kPassWordKey));
  launchGame();
  EXPECT_EQ(defaults.objectForKey(std::string(ShareVale::kPassWordKey)), Value());
  EXPECT_EQ(ShareVale::sharedInstance().passWord(), "secret01");
}

TEST_F(VorlixSDKTest, ARoleReportReachesTheServerAndAnIncompleteOneIsNotSent) {
  startServer();
  launchGame();
  // The report takes its user name from ShareVale and not from an argument, so it has to be set
  // first.
  ShareVale::sharedInstance().setUserName("player01");

  std::vector<int> results;
  auto record = [&](int code) { results.push_back(code); };
  // The last argument, ext, may be empty: this report is sent and answers 1. An empty zone name or
  // a missing role id below answers 2 instead.
  VorlixSDK::SetUserInfoDataWithRoleId("r-9", "北辰", "30", "s1", "一区", "", record);
  settle();
  ASSERT_EQ(channel->roleReports().size(), 1u);
  const auto report = channel->roleReports()[0];
  EXPECT_EQ(report.userName, "player01");
  EXPECT_EQ(report.roleId, "r-9");
  EXPECT_EQ(report.roleName, "北辰");
  EXPECT_EQ(report.zoneName, "一区");
  EXPECT_EQ(report.ext, "");

  // A missing or empty field answers 2 at once.
  VorlixSDK::SetUserInfoDataWithRoleId("r-9", "北辰", "30", "s1", "", "x", record);
  VorlixSDK::SetUserInfoDataWithRoleId(std::nullopt, "北辰", "30", "s1", "一区", "x", record);
  // A server or transport failure answers 0.
  channel->fault("User/setRole", sim::RouteFault::withStatus(500));
  VorlixSDK::SetUserInfoDataWithRoleId("r-9", "北辰", "30", "s1", "一区", "x", record);
  settle();
  // The results follow the order of the calls: 1 for the report that arrived, 2 twice for the
  // incomplete ones, 0 for the faulted one. The simulator's call list holds just the first, so the
  // incomplete ones never reached the route.
  EXPECT_EQ(results, (std::vector<int>{1, 2, 2, 0}));
  EXPECT_EQ(channel->calls("User/setRole").size(), 1u);
}

TEST_F(VorlixSDKTest, WithNoOpenerSetTheSdksOwnLoginWindowOpens) {
  startServer();
  launchGame();
  // Clearing the opener selects the SDK's own window. TearDown still restores the opener saved in
  // SetUp, so this change does not leak into later tests. Null callbacks are accepted when the
  // window opens.
  VorlixSDK::setLoginWindowOpener(nullptr);
  VorlixSDK::loadLoginViewResultSuccess(nullptr, nullptr);
  int loginWindows = 0;
  // The login window is recognised by its content: a navigation controller as root with a
  // WCLoginVC on top. The game's plain root controller is therefore not counted.
  for (const auto& w : platform::Application::sharedApplication().windows())
    if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(w->rootViewController()))
      if (dynamic_cast<channel::WCLoginVC*>(nav->topViewController())) ++loginWindows;
  EXPECT_EQ(loginWindows, 1);
}

TEST_F(VorlixSDKTest, LogoutStopsTheHelperButtonReportsAndKeepsTheNextLoginManual) {
  startServer();
  launchGame();
  ShareVale& share = ShareVale::sharedInstance();
  share.setUserName("player01");
  share.setLoginStyle(ShareVale::kLoginStyleLoggedIn);
  channel::CXRHelperBtn::show();
  auto helper = channel::CXRHelperBtn::shared();
  ASSERT_NE(helper, nullptr);
  int reports = 0;
  // Replacing the report with a counter lets the test see whether the timer still fires. It is set
  // before startTimer(), and the check for a timer proves that there is something for the logout
  // to stop.
  helper->setOnlineTimeReport([&](std::function<void(const std::string&)>) { ++reports; });
  helper->startTimer();
  settle();
  ASSERT_TRUE(helper->hasTimer());

  VorlixSDK::LoginOut();
  EXPECT_EQ(share.loginStyle(), ShareVale::kLoginStyleLoggedOut);
  EXPECT_TRUE(helper->isHidden());
  EXPECT_FALSE(helper->hasTimer());
  // The report reaches the server before virtual time moves past its 10 s time-out.
  settle();
  EXPECT_EQ(channel->calls("login/logout").size(), 1u);
  // Ten minutes of virtual time give a timer that was left running the chance to report.
  platform::mainLoop().advance(platform::seconds(600));
  settle();
  EXPECT_EQ(reports, 0) << "no online-time report after the logout";
}

TEST_F(VorlixSDKTest, SafepayReturnsReachThePaymentSdkAndOtherSchemesAreIgnored) {
  startServer();
  launchGame();
  // A payment is under way as far as the payment SDK knows.
  platform::UserDefaults::standardUserDefaults().setObject("pay", orvipay::APayDefaultsKeys::kType);
  auto& application = platform::Application::sharedApplication();
  // Neither URL may reach the payment: the first has the right prefix but game id 2002 where the
  // plist says 2001, the second has the right id after a foreign prefix.
  VorlixSDK::application_openURL_options(application, "VorlixOrviPayScheme2002://safepay/?resultStatus=9000", {});
  VorlixSDK::application_handleOpenURL(application, "OtherScheme2001://safepay/?resultStatus=9000");
  EXPECT_TRUE(payResults.empty());
  // The default wallet script produces a successful result, seen below as status 9000. This URL
  // differs from the two above by carrying the game's own scheme.
  const std::string query = sim::WalletApp::returnQuery(sim::WalletApp::Script{}, "order-1");
  VorlixSDK::application_openURL_sourceApplication_annotation(
      application, std::string(kGameScheme) + "://safepay/?" + query, "com.orvipay.wallet", {});
  settle();
  ASSERT_EQ(payResults.size(), 1u) << "the wallet's result reaches the payment";
  EXPECT_EQ(payResults[0]["resultStatus"], Value("9000"));
}

TEST_F(VorlixSDKTest, TheBoxAppHandOverStoresTheAccountForThePasswordLogin) {
  startServer();
  launchGame();
  // The box app must exist before its URL is opened. The round trip runs from the game to the box
  // app, back through the game's scheme to the delegate's openURL, and on to the SDK, which stores
  // the account and posts the notification once.
  sim::BoxApp box(app.process());
  box.setScript({.userName = "boxplayer01", .password = "boxpass01"});
  int announced = 0;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      VorlixSDK::kQuickLoginNotification, [&](const platform::Notification&) { ++announced; });
  platform::Application::sharedApplication().openURL("pexaBox://quickLogin&2001");
  settle();
  ASSERT_EQ(box.launches().size(), 1u);
  EXPECT_EQ(box.launches()[0].returnUrl, std::string(kGameScheme) + "://VOR_QUICK&boxplayer01&boxpass01");
  ShareVale& share = ShareVale::sharedInstance();
  EXPECT_EQ(share.userName(), "boxplayer01");
  EXPECT_EQ(share.passWord(), "boxpass01");
  EXPECT_EQ(announced, 1);
  // The observer refers to the local counter, so it is removed before that goes out of scope.
  platform::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(VorlixSDKTest, ShortOrForeignHandOversStoreNothing) {
  startServer();
  launchGame();
  ShareVale& share = ShareVale::sharedInstance();
  share.setUserName("player01");
  share.setPassWord("secret01");
  const std::string scheme = std::string(kGameScheme) + "://";
  // In turn: no name or password, no password piece, an empty name, an empty password, and a full
  // set behind a foreign marker. Each must leave the stored account as it was, so a half-filled
  // hand-over cannot overwrite one field.
  const char* hosts[] = {"VOR_QUICK", "VOR_QUICK&onlyname", "VOR_QUICK&&pw", "VOR_QUICK&name&", "OTHER&name&pw"};
  for (const char* host : hosts) {
    SCOPED_TRACE(host);
    VorlixSDK::application_handleOpenURL(platform::Application::sharedApplication(), scheme + host);
    EXPECT_EQ(share.userName(), "player01");
    EXPECT_EQ(share.passWord(), "secret01");
  }
}

// The scheme must be the prefix plus the exact game id, matched with case and followed by "://";
// with id 7, a URL for 77 gives nothing. The host is split at "&": the second piece is the name
// and the last is the password, so ann&mid&pw1 gives ann and pw1. The marker may sit inside a
// longer first piece.
TEST(VorlixSDKTakeBack, ReadsTheFormsOfAnOpenedUrl) {
  using Kind = WCTakeBack::Kind;
  struct Case {
    const char* url;
    WCTakeBack expected;
  } cases[] = {
      {"VorlixOrviPayScheme7://safepay/?x=1", {.kind = Kind::SafePay}},
      {"VorlixOrviPayScheme7://VOR_QUICK&ann&pw1", {.kind = Kind::QuickLogin, .userName = "ann", .passWord = "pw1"}},
      {"VorlixOrviPayScheme7://VOR_QUICK&ann&mid&pw1",
       {.kind = Kind::QuickLogin, .userName = "ann", .passWord = "pw1"}},
      {"VorlixOrviPayScheme7://xVOR_QUICKx&ann&pw1", {.kind = Kind::QuickLogin, .userName = "ann", .passWord = "pw1"}},
      // Fewer than three pieces: no distinct name and password.
      {"VorlixOrviPayScheme7://VOR_QUICK&ann", {}},
      {"VorlixOrviPayScheme7://VOR_QUICK", {}},
      {"VorlixOrviPayScheme7://VOR_QUICK&&pw1", {}},
      {"VorlixOrviPayScheme7://pay", {}},
      {"VorlixOrviPayScheme77://safepay", {}},
      {"vorlixorvipayscheme7://safepay", {}},
      {"VorlixOrviPayScheme7:safepay", {}},
      {"not a url at all", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(VorlixSDK::readTakeBackURL(c.url, "7"), c.expected);
  }
  // An empty id would make the bare prefix a match, so it is refused even when the URL has exactly
  // that scheme.
  EXPECT_EQ(VorlixSDK::readTakeBackURL("VorlixOrviPayScheme://safepay", ""), WCTakeBack{}) << "no game id";
}

// The numbers are UIKit orientation masks: portrait 2, landscape right 8, landscape left 16. One
// landscape entry is enough to allow both sides, 8 + 16 = 24, and portrait adds 2 to make 26.
// Upside-down alone answers plain portrait, 2, and a plist without the key answers landscape, 24.
TEST(VorlixSDKOrientations, AnswersFromTheInfoPlist) {
  struct Case {
    Value orientations;
    unsigned expected;
  } cases[] = {
      {Value::array({"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"}), 26},
      {Value::array({"UIInterfaceOrientationPortraitUpsideDown"}), 2},
      {Value::array({"UIInterfaceOrientationLandscapeRight"}), 24},
      {Value(), 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientations.toJSON());
    corvtest::TestProcess game;
    Value info{{"CFBundleIdentifier", "com.corv.test"}};
    // The empty case leaves the key out of the plist altogether, which tests a missing entry and
    // not an empty list.
    if (!c.orientations.isNone()) info.set("UISupportedInterfaceOrientations", c.orientations);
    wctest::writeInfoPlist(game, info);
    auto& application = platform::Application::sharedApplication();
    EXPECT_EQ(VorlixSDK::application_supportedInterfaceOrientationsForWindow(application, nullptr), c.expected);
  }
}

}  // namespace
