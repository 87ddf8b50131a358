// The demo: simulated servers on loopback, a fresh device, the client's roads played
// as a player would, each step printed.
#pragma once

#include <functional>
#include <string>

namespace corv {

int runDemo();
// Prints one step of the demo, at once.
void step(const std::string& text);
// The demo's client runs on a virtual clock: lets it work until `done` holds, moving
// its time on to the next timer whenever it has nothing else to do, for at most
// `seconds` of its time. A minute of play takes a moment.
bool waitFor(const std::function<bool()>& done, double seconds = 20);
int runClient(const std::string& bundleDir);

}  // namespace corv
