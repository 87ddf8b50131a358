// The demo's player roads through the game shell, in the launched application: the
// aggregation SDK initialises; the login window opens and the player logs in by
// password, fills in the real-name form, reads the notice and picks a sub-account; the
// verified login becomes the game page, whose script creates the role and enters the
// game; the player buys in the page's shop twice, once with platform coins and once
// with the wallet, on the channel's pay screen; the game logs out through the
// publisher facade, the player logs in again in the window that opens, opens the user
// center from the helper button and logs out there, and logs in once more. Each step
// is printed as the player would follow it.
//
// Meanwhile the channel's online-time timer reports the player's play time to the
// channel server every 120 s of the client's clock, and at the end of the demo the
// server ends the day's play.
#pragma once

#include <cstddef>

namespace app {
class AppDelegate;
}  // namespace app

namespace sim {
class SimWorld;
}  // namespace sim

namespace corv {

// True when every road got where it should: the init, the three logins each ending on
// the game page, the role reports, both payments heard by the game as paid, and both
// logouts ending in a login window that waits for the player.
bool playPlayerRoads(sim::SimWorld& world, app::AppDelegate& delegate);

// While alive, each online-time report that reaches the channel server is a step of
// the story, told as the client sends it (whenever a road lets the client work).
class OnlineTimeStory {
 public:
  explicit OnlineTimeStory(sim::SimWorld& world);
  ~OnlineTimeStory();
  OnlineTimeStory(const OnlineTimeStory&) = delete;
  OnlineTimeStory& operator=(const OnlineTimeStory&) = delete;

  // Tells the reports not told yet.
  void tell();
  std::size_t told() const { return told_; }

 private:
  sim::SimWorld& world_;
  std::size_t told_ = 0;
};

// The end of the day's play: the channel server answers the next online-time report
// that the day's time is used up, and the client covers the game with the play-time
// end screen. True when the screen came up over the game.
bool playPlayTimeEnd(sim::SimWorld& world, OnlineTimeStory& reports);

}  // namespace corv
