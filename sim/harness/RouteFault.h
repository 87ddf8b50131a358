// RouteFault: how a simulated server misbehaves on one route, for robustness tests.
// Every fault may wait first; then a fault that decides the reply (a status, a
// garbage body, a dropped connection) replaces the route's handler, which does not
// run. Plain data.
#pragma once

#include <optional>
#include <string>

#include "platform/dispatch/Clock.h"

namespace sim {

struct RouteFault {
  // Real time the server waits before answering (ended early when the server stops).
  platform::Duration delay{0};
  // Answer with this status instead of calling the handler (body: `body`, or empty).
  std::optional<int> status;
  // Answer with these bytes instead of the handler's reply (status: `status`, or 200).
  std::optional<std::string> body;
  std::string contentType = "text/html";
  // Close the connection without any reply.
  bool dropConnection = false;
  // Hold the request until the test calls the server's releaseHeld() (or the server
  // stops), then go on as the rest of the fault says: a late reply that no timing decides.
  bool held = false;
  // How many requests the fault applies to; negative: every one until cleared.
  int times = -1;

  static RouteFault delayed(platform::Duration d) { RouteFault f; f.delay = d; return f; }
  static RouteFault withStatus(int s, std::string b = {}) { RouteFault f; f.status = s; f.body = std::move(b); return f; }
  static RouteFault malformed(std::string garbage) { RouteFault f; f.body = std::move(garbage); return f; }
  static RouteFault dropped() { RouteFault f; f.dropConnection = true; return f; }
  static RouteFault heldUntilReleased() {
    RouteFault f;
    f.held = true;
    return f;
  }
  // Never answers while the server runs; only the client's time-out ends the request.
  static RouteFault hanging() { return delayed(std::chrono::hours(24)); }
};

}  // namespace sim
