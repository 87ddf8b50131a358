// The channel adapter in a test app on the simulated channel server, on the virtual
// clock: the channel SDK's bundle and configuration, a game window on screen, and a
// record of every notification the adapter posts, with what the adapter answered for
// the user while each was delivered (the core reads the user from the adapter then).
// The server knows player01 (a verified adult) and player02 (a verified minor).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aggregation/channel/TesselChannel.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sim/channel/ChannelSim.h"
#include "tests/support/BundleFiles.h"
#include "tests/support/TestProcess.h"

namespace adaptertest {

inline constexpr const char* kPlayer = "player01";
inline constexpr const char* kMinor = "player02";
inline constexpr const char* kPassword = "secret01";
inline constexpr const char* kFirstSub = "小号1";  // the server's first sub-account of an account
inline constexpr const char* kGameId = "2001";

// One notification as the core would have met it.
struct Heard {
  std::string name;
  platform::Value userInfo;
  // The adapter's answers while it was delivered.
  std::optional<std::string> userId, userNick, sessionId;
  bool isLogin = false;
};

using corvtest::writePlist;

class AdapterFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  // The core's start of the adapter, with the channel configuration `cfg`.
  void start(const platform::Value& cfg = platform::Value::dictionary());
  // The player plays the open login window: password login, then the first sub-account.
  void logInThroughTheWindow(const std::string& account = kPlayer, const std::string& password = kPassword);
  // Its two halves: the password page up to the server's answer, and the pick.
  void submitPassword(const std::string& account, const std::string& password);
  void pickFirstSubAccount();
  // Login windows on screen.
  std::size_t loginWindows() const;
  bool loginWindowOpen() const { return loginWindows() > 0; }
  // The notifications heard under `name`.
  std::vector<Heard> heardAs(const std::string& name) const;

  static void settle() { ASSERT_TRUE(platform::mainLoop().pumpUntilIdle()); }
  static void advance(double seconds) { platform::mainLoop().advance(platform::seconds(seconds)); }
  void pass() {
    driver.settle();
    settle();
    driver.settle();
  }

  corvtest::TestProcess app;
  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  std::unique_ptr<sim::ChannelSim> channel;
  std::shared_ptr<platform::ViewController> game;
  std::shared_ptr<platform::Window> window;
  platform::UIDriver driver;
  std::shared_ptr<aggregation::TesselChannel> adapter;
  std::vector<Heard> heard;
  std::vector<platform::NotificationObservation> observations;
};

}  // namespace adaptertest
