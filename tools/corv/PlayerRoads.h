// The demo's player roads through the game shell, in the launched application: the
// aggregation SDK initialises; the login window opens and the player logs in by
// password, fills in the real-name form, reads the notice and picks a sub-account; the
// verified login becomes the game page, whose script creates the role and enters the
// game; the player buys in the page's shop twice, once with platform coins and once
// with the wallet, on the channel's pay screen; the game logs out through the
// publisher facade, the player logs in again in the window that opens, opens the user
// center from the helper button and logs out there, and logs in once more. Each step
// is printed as the player would follow it.
#pragma once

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

}  // namespace corv
