// Crypto: the client's cryptography on mbedTLS: digests, HMAC, the DES / 3DES / AES block
// ciphers in ECB and CBC mode with PKCS#7 or no padding, RSA PKCS#1 v1.5, and a CSPRNG.
// Every function is thread-safe and keeps no state a caller could see (rsaEncrypt keeps
// the public keys it parsed, by their text, only to skip parsing them again). Bad keys,
// lengths or padding come back as a failed Result in the codec domain, never as an
// exception or a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/security/ByteView.h"

namespace platform::Crypto {

// Digests (MD5 16 bytes, SHA-1 20, SHA-256 32) and their lower-case hex forms.
Bytes md5(ByteView data);
Bytes sha1(ByteView data);
Bytes sha256(ByteView data);
std::string md5Hex(ByteView data);
std::string sha1Hex(ByteView data);
std::string sha256Hex(ByteView data);

Bytes hmacMd5(ByteView key, ByteView data);
Bytes hmacSha1(ByteView key, ByteView data);
Bytes hmacSha256(ByteView key, ByteView data);

// "%02x" (or "%02X") of every byte.
std::string toHex(ByteView data, bool upperCase = false);
// Either case; nullopt for an odd length or a non-hex character.
std::optional<Bytes> fromHex(std::string_view hex);

// Key lengths: DES 8 bytes; 3DES 24 (three keys) or 16 (two keys, K3 = K1);
// AES 16, 24 or 32. The block is 8 bytes for DES and 3DES, 16 for AES.
enum class Cipher { DES, TripleDES, AES };
enum class CipherMode { ECB, CBC };
enum class Padding { PKCS7, None };

struct CipherOptions {
  CipherMode mode = CipherMode::ECB;
  Padding padding = Padding::PKCS7;
  // CBC only; empty means all zero (as a missing IV does for CommonCrypto). Otherwise
  // it must be one block long. ECB ignores it.
  Bytes iv{};
};

// With PKCS#7 the ciphertext is the input rounded up to the next whole block, always
// adding 1 to a block of padding. Without padding the input must be whole blocks.
Result<Bytes> encrypt(Cipher cipher, ByteView key, ByteView data, const CipherOptions& options = {});
// PKCS#7 decryption checks every padding byte and fails on a bad one.
Result<Bytes> decrypt(Cipher cipher, ByteView key, ByteView data, const CipherOptions& options = {});

// The same, written into `out`, which ends up holding exactly the result (empty on a
// failure). Its capacity is kept, so a caller that passes one buffer call after call
// allocates nothing once the buffer is large enough. `data` may lie inside `out`.
Result<void> encryptInto(Cipher cipher, ByteView key, ByteView data, Bytes& out, const CipherOptions& options = {});
Result<void> decryptInto(Cipher cipher, ByteView key, ByteView data, Bytes& out, const CipherOptions& options = {});

// RSA PKCS#1 v1.5 (block type 2) encryption. The public key is the Base64 of a DER
// SubjectPublicKeyInfo (or of a PKCS#1 RSAPublicKey), line breaks allowed, or a PEM
// text. The plaintext may be at most the modulus length minus 11 bytes; the
// ciphertext is exactly the modulus length.
Result<Bytes> rsaEncrypt(std::string_view publicKey, ByteView plain);
// The private key is a PEM text (PKCS#1 or PKCS#8, unencrypted) or DER bytes.
Result<Bytes> rsaDecrypt(ByteView privateKey, ByteView cipherText);

// Strict check of a public key handed out as text by a server: Base64 (line breaks
// allowed) of exactly one DER SubjectPublicKeyInfo whose algorithm is rsaEncryption.
// PEM, bare PKCS#1 keys, other algorithms and trailing bytes fail. Gives the modulus
// length in bits.
Result<std::size_t> rsaPublicKeyInfoBits(std::string_view base64);

struct RsaKeyPair {
  std::string publicKeyBase64;  // Base64 of the DER SubjectPublicKeyInfo, no line breaks
  std::string publicKeyPem;
  std::string privateKeyPem;    // PKCS#1 "RSA PRIVATE KEY"
};
// For tests and the simulated servers; 1024 bits takes a few tens of milliseconds.
Result<RsaKeyPair> generateRsaKeyPair(unsigned bits = 1024);

// The system CSPRNG (getrandom). Aborts only if the kernel cannot supply randomness,
// which leaves no safe way on.
void fillRandom(std::uint8_t* out, std::size_t size);
Bytes randomBytes(std::size_t count);
std::uint32_t randomUInt32();
// Uniform in [0, bound); bound 0 gives 0.
std::uint32_t randomBelow(std::uint32_t bound);
// count characters, each drawn uniformly from alphabet; "" for an empty alphabet.
std::string randomText(std::size_t count, std::string_view alphabet);

}  // namespace platform::Crypto
