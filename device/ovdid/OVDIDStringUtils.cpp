#include "device/ovdid/OVDIDStringUtils.h"

namespace device {

namespace {

// UTF-16 code units of UTF-8 text: one per sequence, two for a 4-byte one. Bytes that
// do not start a sequence (continuations, damaged text) add nothing.
std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

std::int32_t OVDIDStringUtils::hashCode(std::string_view text) {
  std::size_t n = utf16Length(text);
  std::uint32_t h = 0;  // unsigned, so the wrap-around is defined
  for (std::size_t i = 0; i < n && i < text.size(); ++i) {
    auto b = static_cast<std::int32_t>(static_cast<signed char>(text[i]));
    h = 31u * h + static_cast<std::uint32_t>(b);
  }
  return static_cast<std::int32_t>(h);
}

}  // namespace device
