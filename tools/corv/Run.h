// `corv run`: the client on its own, as on a phone: the real clock and the WebKitGTK
// engine for the game page, until the application ends. It tells the player what
// appears on the headless screens and plays the player's commands from stdin (see
// RunConsole).
#pragma once

#include <string>

namespace corv {

struct RunOptions {
  // Empty: every simulator is started in this process, seeded as `corv sim` seeds
  // them, with a bundle in a temporary directory that points at them and a fresh
  // device beside it (unless $CORV_DEVICE_ROOT names one), all removed at the end.
  // Otherwise the bundle directory to run with; a bundle that `corv sim` wrote names
  // the accounts its servers accept, and the run tells the player.
  std::string bundleDir;
  // The SDKs' log on standard error too, as well as in its file.
  bool verbose = false;
};

// Returns the exit status.
int runClient(const RunOptions& options);

}  // namespace corv
