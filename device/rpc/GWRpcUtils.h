// GWRpcUtils: building gateway errors for callers of the RPC layer. Stateless; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "device/rpc/GWRpcError.h"

namespace device {

class GWRpcUtils {
 public:
  // Domain "GWRpcErrorDomain", the code cut to 32 bits. Without a reason the user info stays
  // empty (the description is dropped too).
  static GWRpcError errorWithCode(std::int64_t code, std::optional<std::string> reason,
                                  std::optional<std::string> description);
};

}  // namespace device
