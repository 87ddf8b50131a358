/*
 * Encrypts and decrypts byte blocks with AES under a key cut from a text. Both directions take the
 * key from keyBytes(), so data decrypts only with a text that yields the same 16 bytes.
 */
#include "device/ovdid/OVDIDAES.h"

#include <algorithm>
#include <array>

#include "platform/security/crypto.h"

namespace device {

namespace {

constexpr std::size_t kKeyBufferSize = 33;
constexpr std::size_t kOVDIDKeySize = 16;

}  // namespace

platform::Bytes OVDIDAES::keyBytes(std::string_view keyText) {
  std::array<std::uint8_t, kKeyBufferSize> buffer{};
  // Copies at most 32 characters, leaving the last byte zero. A 5-character text gives its 5 bytes
  // followed by 11 zeros.
  std::copy_n(keyText.begin(), std::min(keyText.size(), kKeyBufferSize - 1), buffer.begin());
  return platform::Bytes(buffer.begin(), buffer.begin() + kOVDIDKeySize);
}

std::optional<platform::Bytes> OVDIDAES::AES256EncryptWithKey(platform::ByteView data, std::string_view key) {
  return platform::Crypto::encrypt(platform::Crypto::Cipher::AES, keyBytes(key), data).value();
}

std::optional<platform::Bytes> OVDIDAES::AES256DecryptWithKey(platform::ByteView data, std::string_view key) {
  return platform::Crypto::decrypt(platform::Crypto::Cipher::AES, keyBytes(key), data).value();
}

}  // namespace device
