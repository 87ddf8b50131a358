// The demo: simulated servers on loopback, a fresh device, the client's roads played
// as a player would, each step printed.
#pragma once

#include <string>

namespace corv {

int runDemo();
// Prints one step of the demo, at once.
void step(const std::string& text);
int runClient(const std::string& bundleDir);

}  // namespace corv
