// OVDIDStringUtils: the 32-bit string hash that the device identifier's fields are
// made of, and the emptiness test. Stateless; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace device {

class OVDIDStringUtils {
 public:
  // h = 31 * h + b over the text's UTF-8 bytes read as signed, for as many bytes as the
  // text has UTF-16 code units, wrapping at 32 bits. Stored identifiers carry these
  // hashes, so the rule must not change: for ASCII it is the common string hash, for
  // other text it covers only a prefix of the bytes. "" (and no text) give 0.
  static std::int32_t hashCode(std::string_view text);
  static bool isEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }
};

}  // namespace device
