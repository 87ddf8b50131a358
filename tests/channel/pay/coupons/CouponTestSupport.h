// Helpers of the coupon screens' tests: a test app pointed at a simulated channel
// server whose player "player01" has two sub-accounts (31 "战士号", 32 "法师号") and
// plays game "2001", with coupons on offer; a key window whose root is the game's
// screen; and the settling and request counting the screens' tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "channel/core/ui/WCRefreshViewController.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/RefreshComponent.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sim/channel/ChannelSim.h"
#include "tests/support/TestProcess.h"

namespace coupontest {

inline constexpr const char* kUser = "player01";
inline constexpr const char* kGameId = "2001";

// Coupons on offer: 11 (every game, 满10减3), 12 (this game, 满50减8), 13 (this game,
// 满100减20) and 14 (another game, never listed for this one).
sim::ChannelSeed seed();
void offerCoupons(sim::ChannelState& state);

class CouponTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void start();
  // Runs at the end of every start, for a suite's own server state.
  virtual void prepare() {}
  // A fresh app and server, so a hanging request holds none of their threads.
  void restart();

  // Replies, then animations, then the replies of what they started.
  void settle();
  std::size_t requestsTo(const std::string& path) const;
  // The "pagecode" of each call to that path, in order.
  std::vector<std::string> pagecodes(const char* path) const;
  // The player scrolls the list to its end (the load-more footer fires), then settles.
  void pullUp(channel::WCRefreshViewController& page);
  static platform::RefreshState footerState(channel::WCRefreshViewController& page);
  // Holds the coupon for the player's sub-account (id text; "" for the account).
  void hold(std::int64_t cid, const std::string& xiaohaoId,
            sim::ChannelCouponStatus status = sim::ChannelCouponStatus::Usable);
  void advance(double seconds);

  std::unique_ptr<corvtest::TestProcess> app = std::make_unique<corvtest::TestProcess>();
  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  std::unique_ptr<sim::ChannelSim> channel;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::ViewController> game;
  platform::UIDriver driver;
};

}  // namespace coupontest
