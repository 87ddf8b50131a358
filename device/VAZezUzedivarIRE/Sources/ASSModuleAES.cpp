/*
 * Seals and opens bytes under a key text. Both directions pass through one template that settles
 * the empty cases, derives the key and fixes the cipher options, so data sealed here opens again
 * with the same key text.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSModuleAES.h"

#include <algorithm>

#include "platform/security/crypto.h"

namespace device {

namespace Crypto = platform::Crypto;

namespace {

constexpr std::size_t kModuleKeySize = 16;

template <class Op>
std::optional<platform::Bytes> run(Op op, const platform::Bytes& data, std::string_view keyText) {
  // Tested before the key text, so empty data comes back empty even when the key text is empty
  // too.
  if (data.empty()) return data;
  if (keyText.empty()) return std::nullopt;
  Crypto::CipherOptions options;
  options.mode = Crypto::CipherMode::CBC;
  options.padding = Crypto::Padding::PKCS7;
  return op(Crypto::Cipher::AES, ASSModuleAESKey(keyText), data, options).value();
}

}  // namespace

platform::Bytes ASSModuleAESKey(std::string_view keyText) {
  platform::Bytes key(kModuleKeySize, 0);
  // A 3-byte text fills key[0] to key[2] and leaves 13 zero bytes; of a 64-byte text only the
  // first 16 count.
  std::copy_n(keyText.begin(), std::min(keyText.size(), kModuleKeySize), key.begin());
  return key;
}

std::optional<platform::Bytes> ASSModuleAESEncrypt(const platform::Bytes& data, std::string_view keyText) {
  return run(Crypto::encrypt, data, keyText);
}

std::optional<platform::Bytes> ASSModuleAESDecrypt(const platform::Bytes& data, std::string_view keyText) {
  return run(Crypto::decrypt, data, keyText);
}

}  // namespace device
