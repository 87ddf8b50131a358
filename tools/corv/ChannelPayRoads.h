// The demo's pay roads on the channel SDK's pay screen, for the logged-in player: an
// order paid with platform coins at the server's discount, and one paid in the
// simulated Orvipay wallet app, each from the game's pay call to the result the game
// hears. Runs inside the demo's launched application, after the login.
#pragma once

namespace platform {
class UIDriver;
}  // namespace platform

namespace sim {
class ChannelSim;
}  // namespace sim

namespace corv {

// True when the game heard success for both orders.
bool playChannelPayRoads(sim::ChannelSim& channel, platform::UIDriver& driver);

}  // namespace corv
