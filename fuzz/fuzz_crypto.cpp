// The crypto entry points that meet outside input: a public key sent by the gateway,
// and ciphertexts (with their padding) from replies. No crash for any bytes; the first
// byte picks the cipher and mode, the rest is key and data.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/security/crypto.h"

using namespace platform;
using namespace platform::Crypto;

namespace {

// A refusal always says why, in the codec domain.
void expectSoundFailure(const Result<Bytes>& result) {
  if (!result && (result.error().domain != ErrorDomain::kCodec || result.error().description.empty())) std::abort();
}

}  // namespace

CORV_FUZZ_TARGET(crypto) {
  if (size == 0) return 0;
  std::uint8_t pick = data[0];
  ByteView rest(data + 1, size - 1);

  std::string_view keyText(reinterpret_cast<const char*>(rest.data()), rest.size());
  expectSoundFailure(rsaEncrypt(keyText, "ABCDEFGHIJKLMNOPQRSTUVWX"));

  const Cipher ciphers[] = {Cipher::DES, Cipher::TripleDES, Cipher::AES};
  Cipher cipher = ciphers[pick % 3];
  std::size_t keySize = cipher == Cipher::DES ? 8 : cipher == Cipher::TripleDES ? 24 : 16;
  if (rest.size() < keySize) return 0;
  ByteView key(rest.data(), keySize);
  ByteView body(rest.data() + keySize, rest.size() - keySize);
  CipherOptions options{.mode = pick & 4 ? CipherMode::CBC : CipherMode::ECB,
                        .padding = pick & 8 ? Padding::None : Padding::PKCS7};
  expectSoundFailure(decrypt(cipher, key, body, options));
  expectSoundFailure(rsaDecrypt(body, key));
  return 0;
}
