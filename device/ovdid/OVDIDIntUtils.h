// OVDIDIntUtils: the integer helpers of the device identifier's byte layout.
// Stateless; thread-safe.
#pragma once

#include <cstdint>

#include "platform/foundation/Value.h"

namespace device {

class OVDIDIntUtils {
 public:
  // The 4 big-endian bytes of the value.
  static platform::Bytes bytes(std::uint32_t value);
  // The magnitude of a signed value; INT32_MIN's has no signed form, hence unsigned.
  static std::uint32_t positive(std::int32_t value);
};

}  // namespace device
