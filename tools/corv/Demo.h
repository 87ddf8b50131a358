// The demo: simulated servers on loopback, a fresh device, the client's roads played
// as a player would, each step printed.
#pragma once

#include <string>

namespace corv {

int runDemo();
int runClient(const std::string& bundleDir);

}  // namespace corv
