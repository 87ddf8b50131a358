// The demo's channel roads: the channel SDK starts; a player logs in by password in its
// login window, fills in the real-name form, reads the server's notice and picks a
// sub-account; the helper button comes up and the role is reported; the player pays
// two orders on the channel's pay screen; the game plays on until the online-time
// report (two minutes of the client's virtual time) hears that today's play time is
// used up and the play-time end screen covers the game; the player logs out. Runs
// inside the demo's launched application.
#pragma once

namespace sim {
class ChannelSim;
}  // namespace sim

namespace corv {

// True when the login delivered the sub-account, the role report reached the server,
// both orders were paid, the online-time report ended play and the logout was reported.
bool playChannelRoads(sim::ChannelSim& channel);

}  // namespace corv
