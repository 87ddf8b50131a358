/*
 * Converts 32-bit integers to big-endian bytes and to magnitudes, working on unsigned values.
 */
#include "device/ovdid/OVDIDIntUtils.h"

namespace device {

platform::Bytes OVDIDIntUtils::bytes(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

std::uint32_t OVDIDIntUtils::positive(std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  // Unsigned subtraction wraps: -5 is 0xFFFFFFFB and gives 5, INT32_MIN gives 2147483648.
  return value < 0 ? 0u - bits : bits;
}

}  // namespace device
