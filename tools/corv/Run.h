// `corv run`: the client on its own, as on a phone: the bundle's configuration, a
// device root that lasts from run to run, the real clock and the WebKitGTK engine for
// the game page, until the application ends. It tells the player what appears on the
// headless screens and plays the player's commands from stdin (see RunConsole).
#pragma once

#include <string>

namespace corv {

// `bundleDir` empty: the bundle files in the corv-resources directory found as the
// demo finds them. A bundle that `corv sim` wrote names the accounts its servers
// accept, and the run tells the player. Returns the exit status.
int runClient(const std::string& bundleDir);

}  // namespace corv
