// `corv sim`: every simulated server on loopback, seeded as the demo seeds them, with a
// client bundle that points at them, kept up until the user interrupts it, so that
// `corv run BUNDLE` (or a test) has servers to talk to.
#pragma once

#include <string>

#include "tools/corv/SimAccounts.h"

namespace sim {
struct SimRequest;
}  // namespace sim

namespace corv {

// `bundleDir` empty: a fresh directory in the temp dir, removed again at the end (its
// servers are gone by then). Serves until SIGINT or SIGTERM; returns the exit status.
// With `quiet`, no line for each request served.
int runSimulators(const std::string& bundleDir, bool quiet);

// The accounts the simulators are seeded with, and how a person is told of them:
// "the channel server accepts player01 with password secret01; its first login ...".
SimAccounts seededSimAccounts();
std::string seededAccountsStory();
// One request a simulator served, as a line: "channel POST /sdkapicoupon2/login 200".
std::string servedRequestLine(const std::string& server, const sim::SimRequest& request, const std::string& outcome);

}  // namespace corv
