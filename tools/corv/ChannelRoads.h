// The demo's channel roads: the channel SDK starts, a player logs in by password in its
// login window and picks a sub-account, the helper button comes up, the role is
// reported, and the player logs out. Runs inside the demo's launched application.
#pragma once

namespace sim {
class ChannelSim;
}  // namespace sim

namespace corv {

// True when the login delivered the sub-account, the role report reached the server
// and the logout was reported.
bool playChannelRoads(sim::ChannelSim& channel);

}  // namespace corv
