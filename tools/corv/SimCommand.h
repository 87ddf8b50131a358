// `corv sim`: every simulated server on loopback, seeded as the demo seeds them, with a
// client bundle that points at them, kept up until the user interrupts it, so that
// `corv run BUNDLE` (or a test) has servers to talk to.
#pragma once

#include <string>

namespace corv {

// `bundleDir` empty: a fresh directory in the temp dir, removed again at the end (its
// servers are gone by then). Serves until SIGINT or SIGTERM; returns the exit status.
int runSimulators(const std::string& bundleDir);

}  // namespace corv
