/*
 * Draws 16 random bytes, sets the version 4 and variant bits and prints them as upper-case
 * hexadecimal in a local buffer.
 */
#include "platform/foundation/UUID.h"

#include <cstdio>
#include <random>

namespace platform {

std::string makeUUIDString() {
  std::random_device random;
  unsigned char b[16];
  for (auto& byte : b) byte = static_cast<unsigned char>(random() & 0xFF);
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  // Keeps six random bits under the variant bits 10, so this byte prints first as 8, 9, A or B.
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  char text[37];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

}  // namespace platform
