// A logged-in player on the simulated channel server and an open login window holding
// that login, for the real-name form and notice tests. The window's own steps run; only
// the sub-account chooser is a stand-in, which counts the times the window reaches it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "channel/core/ShareVale.h"
#include "channel/core/model/LoginResult.h"
#include "channel/login/api/WCLoginAPI.h"
#include "channel/login/window/WCLoginSteps.h"
#include "channel/login/window/WCLoginVC.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sim/channel/ChannelSim.h"
#include "tests/channel/core/WCTestBundle.h"
#include "tests/channel/core/net/CodecTestSupport.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestProcess.h"

namespace rztest {

inline constexpr const char* kAdultId = "110101199003070019";

// A server that asks player01 for the real-name form (mandatory or not) on login.
inline sim::ChannelSeed realNameSeed(bool ask, bool mandatory = false, std::string timeLimit = "") {
  sim::ChannelSeed seed;
  seed.askRealName = ask;
  seed.realNameMandatory = mandatory;
  seed.realNameTimeLimit = std::move(timeLimit);
  return seed;
}

class LoginWindowFixture : public ::testing::Test {
 protected:
  // Starts the server with `seed` (player01 / secret01 is added), logs player01 in and
  // opens a login window that holds the login.
  void start(sim::ChannelSeed seed) {
    seed.accounts.push_back({.userName = "player01", .password = "secret01", .phone = "13800000001"});
    channel = std::make_unique<sim::ChannelSim>(seed, sim::SimServerOptions{.clock = &serverClock});
    ASSERT_TRUE(channel->start());
    chtest::installCodecKeys(app);
    chtest::writeServers(app, channel->serverEntries());
    wctest::writeWCPlist(app, platform::Value{{"VORLIX_GAMEID", "2001"}, {"VORLIX_APPID", "1001"},
                                              {"VORLIX_AGENT", "77"}});
    std::filesystem::copy(corvtest::sourcePath("resources/WCSDK.bundle"), app.bundleDir() / "WCSDK.bundle",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);

    channel::WCLoginAPI::LonginWithUsername(
        std::string("player01"), std::string("secret01"),
        [&](const channel::LoginResult& r) { loginData = std::make_shared<channel::LoginResult>(r); }, nullptr);
    settle();
    ASSERT_TRUE(loginData);
    channel::ShareVale::sharedInstance().setUserName(loginData->userName);
    channel::ShareVale::sharedInstance().setIsRz(loginData->isck);
    makeWindow();
    channel->clearCalls();
  }

  // The game's window and a login window over it, holding the login, in the running app.
  void makeWindow() {
    game = std::make_shared<platform::Window>();
    game->setRootViewController(std::make_shared<platform::ViewController>());
    game->makeKeyAndVisible();
    channel::WCLoginSteps::current().subAccountChooser = [this](channel::WCLoginVC&, channel::WCLoginSteps::Chosen) {
      ++done;
      return std::shared_ptr<platform::View>();
    };
    login = channel::WCLoginVC::loadAlterLoginVCResultSuccess(nullptr, nullptr);
    ASSERT_TRUE(login);
    driver.settle();
    loginView = login->loginView.lock();
    ASSERT_TRUE(loginView);
    if (loginData) login->loginData = *loginData;
  }

  // Closes the login window at once, as its closing animation ends, and lets it go;
  // false when something still holds it.
  bool closeWindow() {
    std::weak_ptr<channel::WCLoginVC> weak = login;
    if (login->keyWindow) login->keyWindow->setHidden(true);
    login->keyWindow = nullptr;
    login.reset();
    loginView.reset();
    return weak.expired();
  }

  // Lets every request out finish and its callbacks run.
  static void settle() { ASSERT_TRUE(platform::mainLoop().pumpUntilIdle()); }
  static void advance(double s) { platform::mainLoop().advance(platform::seconds(s)); }

  corvtest::TestProcess app;
  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  std::unique_ptr<sim::ChannelSim> channel;
  std::shared_ptr<platform::Window> game;
  std::shared_ptr<channel::WCLoginVC> login;
  std::shared_ptr<platform::View> loginView;  // the window's card
  std::shared_ptr<channel::LoginResult> loginData;
  platform::UIDriver driver;
  int done = 0;  // times the window went on to the sub-account chooser
};

}  // namespace rztest
