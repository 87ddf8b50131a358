// OVDIDAES: the block cipher of the packed identifier: AES-128, ECB, PKCS#7, keyed
// with the key bytes OVDIDHelper derives from its key text. Stateless; thread-safe.
#pragma once

#include <optional>
#include <string_view>

#include "platform/security/ByteView.h"

namespace device {

class OVDIDAES {
 public:
  // The 16 key bytes a key text yields. The text is copied into a zero-filled 33-byte
  // buffer as a NUL-terminated string; a text too long for it (the identifier's key
  // text has 354 characters) keeps the 32 characters that fit, so the key is the
  // text's first 16 bytes. Stored identifiers decrypt only with these bytes.
  static platform::Bytes keyBytes(std::string_view keyText);

  // Nothing when the cipher fails (for decryption: a length that is not whole blocks,
  // bad padding).
  static std::optional<platform::Bytes> AES256EncryptWithKey(platform::ByteView data, std::string_view key);
  static std::optional<platform::Bytes> AES256DecryptWithKey(platform::ByteView data, std::string_view key);
};

}  // namespace device
