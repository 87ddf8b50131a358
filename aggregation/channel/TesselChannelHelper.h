// TesselChannelHelper: the channel adapter's login-window gate and the real-name status
// of the last channel login, one per process (sharedInstance). While hasShowLogin is
// set a login window is open or pending, and the adapter's login opens no other.
// Main thread only.
#pragma once

#include <optional>
#include <string>

namespace aggregation {

class TesselChannelHelper {
 public:
  static TesselChannelHelper& sharedInstance();  // the current process's

  bool hasShowLogin = false;
  // "0" after a logout; none before the first login or logout.
  std::optional<std::string> rzStatus;
};

}  // namespace aggregation
