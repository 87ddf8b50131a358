// `corv run`: the client on its own, as on a phone: the bundle's configuration, a
// device root that lasts from run to run, the real clock and the WebKitGTK engine for
// the game page, until the application ends.
#pragma once

#include <string>

namespace corv {

// `bundleDir` empty: the bundle files in the corv-resources directory found as the
// demo finds them. Returns the exit status.
int runClient(const std::string& bundleDir);

}  // namespace corv
