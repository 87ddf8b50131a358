// ASSOmidTokenCollector: the omid token, which only an outside provider (the "DP"
// class) can give. No such provider is part of this system, so there is never an omid
// token and nothing to wait for: every call answers none at once. Thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace device {

class ASSOmidTokenCollector {
 public:
  // Would start the provider for the environment mode and wait for it (at most 3 s).
  static std::optional<std::string> initAsyncOmidToken(std::int32_t mode);
  static std::optional<std::string> getSyncOmid();
  static std::optional<std::string> getSecurityTokenResult();
};

}  // namespace device
