/*
 * Splits packed numbers by shifts and masks, or hexadecimal text by digit pairs, into colour
 * channels and scales each to the range 0 to 1.
 */
#include "channel/core/ui/UIColorXTExtention.h"

#include <string>

#include "platform/foundation/Strings.h"

namespace channel {

platform::Color UIColorXTExtention::fromHexValue(std::uint32_t hex) {
  // 0x80FF0000 gives alpha 128 / 255, about 0.5, but 0x00FF0000 gives 1; a fully transparent
  // colour needs the overload with its own alpha.
  const std::uint32_t a = (hex >> 24) & 0xFF;
  return fromHexValue(hex, a != 0 ? a / 255.0 : 1.0);
}

platform::Color UIColorXTExtention::fromHexValue(std::uint32_t hex, double alpha) {
  return platform::Color::rgba(((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0,
                               alpha);
}

platform::Color UIColorXTExtention::fromShortHexValue(std::uint32_t hex) { return fromShortHexValue(hex, 1); }

platform::Color UIColorXTExtention::fromShortHexValue(std::uint32_t hex, double alpha) {
  // A digit over 15 equals the doubled digit over 255: in 0xF80 green is 8 / 15, the same as 0x88
  // / 255.
  return platform::Color::rgba(((hex >> 8) & 0xF) / 15.0, ((hex >> 4) & 0xF) / 15.0, (hex & 0xF) / 15.0, alpha);
}

platform::Color UIColorXTExtention::colorWithHexString(std::string_view text) {
  std::string s = platform::toUpper(platform::trimmed(text));
  if (s.size() < 6) return platform::Color::clear();
  if (s.starts_with("0X")) s.erase(0, 2);
  if (s.starts_with("#")) s.erase(0, 1);
  // The first length test still counts the prefix, so 0x12345 passes it with 7 characters and
  // stops here with 5.
  if (s.size() != 6) return platform::Color::clear();
  // Digits that are not hexadecimal give the clear colour too, rather than a colour read from part of them.
  const long r = platform::hexNumberAt(s, 0, 2), g = platform::hexNumberAt(s, 2, 2), b = platform::hexNumberAt(s, 4, 2);
  if (r < 0 || g < 0 || b < 0) return platform::Color::clear();
  return platform::Color::rgba(r / 255.0, g / 255.0, b / 255.0, 1);
}

}  // namespace channel
