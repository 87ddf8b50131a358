// A test app on the simulated channel server with a game window on screen, for the
// login panels and the login window: the server knows player01 (password secret01,
// phone 13800000001).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sim/channel/ChannelSim.h"
#include "tests/channel/core/WCTestBundle.h"
#include "tests/channel/core/net/CodecTestSupport.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestProcess.h"

namespace logintest {

inline constexpr const char* kPlayer = "player01";
inline constexpr const char* kPassword = "secret01";
inline constexpr const char* kPhone = "13800000001";

class LoginFixture : public ::testing::Test {
 protected:
  virtual void seed(sim::ChannelSeed& seed) { (void)seed; }

  void SetUp() override {
    sim::ChannelSeed s;
    s.accounts.push_back({.userName = kPlayer, .password = kPassword, .phone = kPhone});
    seed(s);
    channel = std::make_unique<sim::ChannelSim>(s, sim::SimServerOptions{.clock = &serverClock});
    ASSERT_TRUE(channel->start());
    configureApp();
  }

  // What every launch of the app needs: its bundle and configuration.
  void configureApp() {
    std::filesystem::copy(corvtest::sourcePath("resources/WCSDK.bundle"), app.bundleDir() / "WCSDK.bundle",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    chtest::installCodecKeys(app);
    chtest::writeServers(app, channel->serverEntries());
    wctest::writeWCPlist(app, platform::Value{{"VORLIX_GAMEID", "2001"}, {"VORLIX_APPID", "1001"},
                                              {"VORLIX_AGENT", "77"}});
    game = std::make_shared<platform::ViewController>();
    window = std::make_shared<platform::Window>();
    window->setRootViewController(game);
    window->makeKeyAndVisible();
  }

  // Lets the requests under way come back.
  static void settle() { ASSERT_TRUE(platform::mainLoop().pumpUntilIdle()); }
  static void advance(double seconds) { platform::mainLoop().advance(platform::seconds(seconds)); }

  corvtest::TestProcess app;
  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  std::unique_ptr<sim::ChannelSim> channel;
  std::shared_ptr<platform::ViewController> game;
  std::shared_ptr<platform::Window> window;
  platform::UIDriver driver;
};

}  // namespace logintest
