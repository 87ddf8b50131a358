// DedAzaDReachabilityMXXTIY: the security module's own reading of network
// reachability, in its own status codes: 0 not reachable, 1 Wi-Fi, 2 cellular of
// unknown kind, 3 LTE, 4 other cellular, 5 slow cellular (EDGE, GPRS, CDMA 1x) or a
// transient connection that must first be set up. Reads the flags of the platform's
// watcher of its host and the telephony's current radio. Made for the current process
// and must not outlive it; thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/net/NetworkReachability.h"

namespace device {

class DedAzaDReachabilityMXXTIY {
 public:
  // No object for an empty host name, whose flags cannot be read.
  static std::unique_ptr<DedAzaDReachabilityMXXTIY> reachabilityWithHostName(std::string_view hostName);

  int currentReachabilityStatus() const;
  const std::string& hostName() const { return host_.hostName(); }

  explicit DedAzaDReachabilityMXXTIY(std::string hostName);

 private:
  platform::NetworkReachability host_;
};

}  // namespace device
