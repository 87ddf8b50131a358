// ASSInputArgument: one queued token request: the environment mode, the caller's ovdid
// (kept, not used: the task asks the device identity itself), tid and user id, and the
// block that gets the result. Plain data: built by the caller, then read by the task.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "device/VAZezUzedivarIRE/Sources/ASSTokenResult.h"

namespace device {

struct ASSInputArgument {
  using Callback = std::function<void(const ASSTokenResult&)>;

  std::int32_t envMode = 0;
  std::optional<std::string> ovdid;
  std::string tid;
  std::optional<std::string> userid;
  Callback callback;
};

}  // namespace device
