// GWMD5Util: the hex MD5 the gateway's ETag cache keys on (32 lower-case hex digits).
// Stateless; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace device {

class GWMD5Util {
 public:
  // Nothing for empty input.
  static std::optional<std::string> MD5StringFromString(std::string_view text);
  static std::optional<std::string> MD5StringFromData(const platform::Bytes& data);
};

}  // namespace device
