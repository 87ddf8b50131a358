// The four ways a channel server fails a request, as the screens' fault tables play
// them: it never answers (the client's time-out ends the request), it answers an error
// page, it answers something that does not decode, or it drops the connection.
#pragma once

#include "sim/harness/RouteFault.h"

namespace chtest {

struct ServerFault {
  const char* name;
  sim::RouteFault fault;
  bool timesOut;  // the test moves the clock past the client's time-out
};

inline const ServerFault kServerFaults[] = {
    {"time-out", sim::RouteFault::hanging(), true},
    {"HTTP 500", sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>"), false},
    {"malformed body", sim::RouteFault::malformed("x12_34_5"), false},
    {"dropped connection", sim::RouteFault::dropped(), false},
};

}  // namespace chtest
