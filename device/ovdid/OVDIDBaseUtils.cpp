/*
 * Supplies random Base64 ids, keyed Base64 digests of data, and the hardware model name, each
 * computed afresh on every call.
 */
#include "device/ovdid/OVDIDBaseUtils.h"

#include <cstring>

#include "device/ovdid/OVDIDTypeConvert.h"
#include "platform/device/DeviceInfo.h"
#include "platform/security/crypto.h"

namespace device {

namespace {

constexpr std::uint32_t kRandomModulus = 4294967295u;  // so a drawn value is never 0xFFFFFFFF

}  // namespace

std::string OVDIDBaseUtils::uniqueID() {
  ::platform::Bytes bytes;
  for (int i = 0; i < 4; ++i) {
    // The remainder maps a draw of 0xFFFFFFFF to 0 and leaves the other values unchanged.
    std::uint32_t v = ::platform::Crypto::randomUInt32() % kRandomModulus;
    // Lowest byte first: 0x01020304 is appended as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  return *OVDIDTypeConvert::NSData2Base64(bytes);
}

std::string OVDIDBaseUtils::hmacBase64Value(::platform::ByteView data, const char* key) {
  ::platform::ByteView keyBytes(reinterpret_cast<const std::uint8_t*>(key), std::strlen(key));
  // strlen needs a non-null, NUL-terminated key.
  return *OVDIDTypeConvert::NSData2Base64(::platform::Crypto::hmacSha1(keyBytes, data));
}

std::optional<std::string> OVDIDBaseUtils::platform() {
  return ::platform::DeviceInfo::current().sysctlText("hw.machine");
}

}  // namespace device
