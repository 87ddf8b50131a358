// OVDIDTypeConvert: the Base64 text form of identifier bytes: the standard alphabet
// with padding, optionally in 64-character lines joined by CR LF (none after the
// last). Stateless; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/security/ByteView.h"

namespace device {

class OVDIDTypeConvert {
 public:
  // The Base64 of `length` bytes; `outLength` (when given) receives its character count.
  static std::string newBase64Encode(const std::uint8_t* input, std::uint32_t length, bool separateLines,
                                     std::size_t* outLength);
  // With line separation; none for empty input.
  static std::optional<std::string> NSData2Base64(platform::ByteView data);
};

}  // namespace device
