// ASSTokenResult: what the security module hands its caller: the sdid (wkeyid), the
// server's token for it, the omid token and the module's own client id. A field is
// missing where the module has no value (a cached state without an sdid, no omid
// provider). Plain data: safe to copy across threads.
#pragma once

#include <optional>
#include <string>

namespace device {

struct ASSTokenResult {
  std::optional<std::string> omidToken;
  std::optional<std::string> wkeyidToken;
  std::optional<std::string> wkeyid;
  std::string clientKey;
};

}  // namespace device
