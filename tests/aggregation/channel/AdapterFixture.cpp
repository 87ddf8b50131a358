/*
 * Brings up a simulated channel server and an app bundle that points at it, puts a game window on
 * screen, and plays the login window the way a player would. The observers are in place before a
 * test calls start, so the init notification is recorded like the later ones. Each observer
 * questions the adapter while the notification is still being delivered, because the answers may
 * change afterwards. A login runs in two halves: submitPassword up to the server's answer, then
 * pickFirstSubAccount once the delay after it has passed on the virtual clock.
 */
#include "tests/aggregation/channel/AdapterFixture.h"

#include <filesystem>

#include "channel/login/window/WCLoginVC.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "tests/support/SourceTree.h"

namespace adaptertest {

using platform::Value;

void AdapterFixture::SetUp() {
  sim::ChannelSeed seed;
  seed.accounts.push_back({.userName = kPlayer, .password = kPassword, .realNameStatus = "1"});
  seed.accounts.push_back({.userName = kMinor, .password = kPassword, .realNameStatus = "2"});
  channel = std::make_unique<sim::ChannelSim>(seed, sim::SimServerOptions{.clock = &serverClock});
  ASSERT_TRUE(channel->start());

  namespace fs = std::filesystem;
  fs::copy(corvtest::sourcePath("resources/WCSDK.bundle"), app.bundleDir() / "WCSDK.bundle",
           fs::copy_options::recursive | fs::copy_options::skip_existing);
  fs::copy_file(corvtest::sourcePath("resources/WCCodecKeys.plist"), app.bundleDir() / "WCCodecKeys.plist",
                fs::copy_options::overwrite_existing);
  writePlist(app.bundleDir() / "servers.plist", channel->serverEntries());
  writePlist(app.bundleDir() / "WC.plist",
             Value{{"VORLIX_GAMEID", kGameId}, {"VORLIX_APPID", "1001"}, {"VORLIX_AGENT", "77"}});

  game = std::make_shared<platform::ViewController>();
  window = std::make_shared<platform::Window>();
  window->setRootViewController(game);
  window->makeKeyAndVisible();

  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {"kTesselTCInitDidFinishedNotification", "kTesselTCLoginNotification",
                           "kTesselTCLogoutNotification", "kTesselTCRechargeResultNotification"}) {
    // The handler reaches the adapter through this when it runs, not when it is registered. The
    // adapter is assigned only at the end of SetUp, so nothing may post one of these four names
    // before then.
    observations.emplace_back(center, center.addObserver(name, [this](const platform::Notification& n) {
      EXPECT_EQ(n.sender, nullptr);
      bool isLogin = false;
      // The answer comes through a callback into a local and is read on the next line, so the
      // callback has to run before isLogined returns.
      adapter->isLogined([&](bool b) { isLogin = b; });
      heard.push_back({n.name, n.userInfo, adapter->userId(), adapter->userNick(), adapter->sessionId(), isLogin});
    }));
  }
  adapter = aggregation::TesselChannel::defaultChannel();
  ASSERT_TRUE(adapter);
}

void AdapterFixture::start(const Value& cfg) {
  EXPECT_EQ(adapter->initWithDictionary(cfg, platform::Application::sharedApplication(), Value()), 0);
  settle();
}

void AdapterFixture::logInThroughTheWindow(const std::string& account, const std::string& password) {
  submitPassword(account, password);
  pickFirstSubAccount();
}

void AdapterFixture::submitPassword(const std::string& account, const std::string& password) {
  driver.settle();
  ASSERT_TRUE(loginWindowOpen()) << driver.describe();
  if (!driver.exists(platform::Query::identifier("password"))) driver.tap("密码登录");
  driver.find<platform::TextField>(platform::Query::identifier("name"))->setText(account);
  driver.find<platform::TextField>(platform::Query::identifier("password"))->setText(password);
  auto agree = driver.find<platform::Button>(platform::Query::identifier("agree"));
  // Ticked only when it is not yet, so a second submit in the same window, as after a refused
  // password, leaves the agreement as it is.
  if (!agree->isSelected()) driver.tap(agree);
  driver.tap(driver.findById("login"));
  settle();
}

void AdapterFixture::pickFirstSubAccount() {
  advance(channel::WCLoginVC::kAfterLoginDelay);
  pass();
  ASSERT_TRUE(driver.exists(kFirstSub)) << driver.describe();
  driver.tap(kFirstSub);
  pass();
}

std::size_t AdapterFixture::loginWindows() const {
  std::size_t count = 0;
  // A window counts when it is not hidden and the login controller is on top of its navigation
  // stack; with another page pushed over it, it does not count.
  for (const auto& w : platform::Application::sharedApplication().windows())
    if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(w->rootViewController()))
      if (dynamic_cast<channel::WCLoginVC*>(nav->topViewController()) && !w->isHidden()) ++count;
  return count;
}

std::vector<Heard> AdapterFixture::heardAs(const std::string& name) const {
  std::vector<Heard> out;
  for (const Heard& h : heard)
    if (h.name == name) out.push_back(h);
  return out;
}

}  // namespace adaptertest
