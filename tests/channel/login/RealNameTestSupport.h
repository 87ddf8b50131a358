// A logged-in player on the simulated channel server and a login window stand-in (a
// full-screen window whose root screen holds the 300 × 310 card), for the real-name
// form and notice tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "channel/core/ShareVale.h"
#include "channel/core/model/LoginResult.h"
#include "channel/login/api/WCLoginAPI.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sim/channel/ChannelSim.h"
#include "tests/channel/core/WCTestBundle.h"
#include "tests/channel/core/net/CodecTestSupport.h"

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
  // Starts the server with `seed` (player01 / secret01 is added) and logs player01 in.
  void start(sim::ChannelSeed seed) {
    seed.accounts.push_back({.userName = "player01", .password = "secret01", .phone = "13800000001"});
    channel = std::make_unique<sim::ChannelSim>(seed, sim::SimServerOptions{.clock = &serverClock});
    ASSERT_TRUE(channel->start());
    chtest::installCodecKeys(app);
    chtest::writeServers(app, channel->serverEntries());
    wctest::writeWCPlist(app, platform::Value{{"VORLIX_GAMEID", "2001"}, {"VORLIX_APPID", "1001"},
                                              {"VORLIX_AGENT", "77"}});
    makeWindow();

    channel::WCLoginAPI::LonginWithUsername(
        std::string("player01"), std::string("secret01"),
        [&](const channel::LoginResult& r) { loginData = std::make_shared<channel::LoginResult>(r); }, nullptr);
    settle();
    ASSERT_TRUE(loginData);
    channel::ShareVale::sharedInstance().setUserName(loginData->userName);
    channel::ShareVale::sharedInstance().setIsRz(loginData->isck);
    channel->clearCalls();
  }

  // The login window stand-in of the running app.
  void makeWindow() {
    window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
    loginVC = std::make_shared<platform::ViewController>();
    window->setRootViewController(loginVC);
    window->makeKeyAndVisible();
    loginView = std::make_shared<platform::View>(platform::Rect{37, 150, 300, 310});
    loginView->setBackgroundColor(platform::Color::white());
    loginVC->view()->addSubview(loginView);
  }

  // Lets every request out finish and its callbacks run.
  static void settle() { ASSERT_TRUE(platform::mainLoop().pumpUntilIdle()); }
  static void advance(double s) { platform::mainLoop().advance(platform::seconds(s)); }

  corvtest::TestProcess app;
  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  std::unique_ptr<sim::ChannelSim> channel;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::ViewController> loginVC;
  std::shared_ptr<platform::View> loginView;
  std::shared_ptr<channel::LoginResult> loginData;
  platform::UIDriver driver;
};

}  // namespace rztest
