// UIColorXTExtention: colours of the channel SDK's screens from hexadecimal numbers and
// texts. Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ui/Color.h"

namespace channel {

class UIColorXTExtention {
 public:
  // 0xAARRGGBB; a top byte of 0 reads as opaque.
  static platform::Color fromHexValue(std::uint32_t hex);
  // The low three bytes as red, green and blue.
  static platform::Color fromHexValue(std::uint32_t hex, double alpha);
  // 0xRGB, four bits a channel.
  static platform::Color fromShortHexValue(std::uint32_t hex);
  static platform::Color fromShortHexValue(std::uint32_t hex, double alpha);
  // "#RRGGBB", "0xRRGGBB" or "RRGGBB", blanks around allowed, any case; anything else
  // (three or eight digits included) is the clear colour.
  static platform::Color colorWithHexString(std::string_view text);
};

}  // namespace channel
