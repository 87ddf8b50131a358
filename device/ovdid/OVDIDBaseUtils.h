// OVDIDBaseUtils: the device facts and random texts the identifier is made from: the
// hardware model, a random Base64 id and the Base64 HMAC-SHA1 of a record.
// Stateless; thread-safe; platform() reads the current process's device.
#pragma once

#include <optional>
#include <string>

#include "platform/security/ByteView.h"

namespace device {

class OVDIDBaseUtils {
 public:
  // 24 characters of Base64 over four random 32-bit values (each below 0xFFFFFFFF),
  // little-endian, in the order drawn.
  static std::string uniqueID();
  // Base64 (28 characters) of HMAC-SHA1 over the data, keyed with the key's bytes up
  // to its NUL.
  static std::string hmacBase64Value(::platform::ByteView data, const char* key);
  // The hardware model ("hw.machine"); none when the device does not report it.
  static std::optional<std::string> platform();
};

}  // namespace device
