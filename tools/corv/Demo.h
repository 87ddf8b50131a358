// The demo: every simulator on loopback, a fresh device, the client launched through
// its application delegate and played as a player would, each step printed.
#pragma once

#include <functional>
#include <string>

namespace corv {

struct DemoOptions {
  // The game page in the real WebKitGTK engine instead of the page's stand-in; needs a
  // display (xvfb-run -a corv demo --web-engine).
  bool webEngine = false;
};

int runDemo(const DemoOptions& options);
// Prints one step of the demo, at once.
void step(const std::string& text);
// Lets the client work until `done` holds, for at most `seconds` of its time. On the
// virtual clock its time moves on to the next timer whenever it has nothing else to
// do, so a minute of play takes a moment; on the real clock it simply runs.
bool waitFor(const std::function<bool()>& done, double seconds = 20);

}  // namespace corv
