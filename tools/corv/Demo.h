// The demo: every simulator on loopback, a fresh device, the client launched through
// its application delegate and played as a player would, each step printed.
#pragma once

namespace corv {

struct DemoOptions {
  // The game page in the real WebKitGTK engine instead of the page's stand-in; needs a
  // display (xvfb-run -a corv demo --web-engine).
  bool webEngine = false;
  // The SDKs' log interleaved with the story on the terminal, as well as in its file.
  bool verbose = false;
};

int runDemo(const DemoOptions& options);

}  // namespace corv
