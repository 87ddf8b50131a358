// The security module's AES sealing: AES-128 in CBC mode with an all-zero IV and
// PKCS#7 padding, keyed by a key text. Every value the module seals in the keychain,
// and the older items and store file it reads, use kASSModuleKeyString. Stateless;
// thread-safe.
#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"

namespace device {

inline constexpr std::string_view kASSModuleKeyString =
    "Kd7)vR(pT42<>mwq,oZ{%}HF#58Q|b3N=WLtfE^=sRjPb[c|XV.TGeYkrn.u@wqz";

// The 16 key bytes made from a key text: its first 16 UTF-8 bytes, zero-filled when
// shorter. The module key text is longer than the 32-byte buffer the scheme converts
// it into; we settle that the key is still the text's own first 16 bytes
// ("Kd7)vR(pT42<>mwq"), as if the conversion kept what fits.
platform::Bytes ASSModuleAESKey(std::string_view keyText);

// Empty data gives empty data; an empty key or a cipher failure (a bad length or
// padding when decrypting) gives nothing.
std::optional<platform::Bytes> ASSModuleAESEncrypt(const platform::Bytes& data, std::string_view keyText);
std::optional<platform::Bytes> ASSModuleAESDecrypt(const platform::Bytes& data, std::string_view keyText);

}  // namespace device
