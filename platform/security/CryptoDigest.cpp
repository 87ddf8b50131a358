// Digests, HMAC and hex text.
#include <mbedtls/md.h>
#include <mbedtls/md5.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>

#include "platform/foundation/Strings.h"
#include "platform/security/crypto.h"

namespace platform::Crypto {

namespace {

// Computes MD5, SHA-1 and SHA-256 digests and their HMACs, and converts bytes to and from hex
// text. The plain digests use mbedTLS's one-shot calls with a fixed output size, while the HMACs
// share one helper that asks mbedTLS for the size. The hex digests pass the raw digest through
// toHex.
Bytes hmac(mbedtls_md_type_t type, ByteView key, ByteView data) {
  const mbedtls_md_info_t* info = mbedtls_md_info_from_type(type);
  Bytes out(mbedtls_md_get_size(info));
  // Only a missing digest type can fail here, and every type used is compiled in.
  mbedtls_md_hmac(info, key.data(), key.size(), data.data(), data.size(), out.data());
  return out;
}

}  // namespace

Bytes md5(ByteView data) {
  Bytes out(16);
  mbedtls_md5_ret(data.data(), data.size(), out.data());
  return out;
}

Bytes sha1(ByteView data) {
  Bytes out(20);
  mbedtls_sha1_ret(data.data(), data.size(), out.data());
  return out;
}

Bytes sha256(ByteView data) {
  Bytes out(32);
  // The last argument picks the variant: 0 is SHA-256, 1 would be SHA-224.
  mbedtls_sha256_ret(data.data(), data.size(), out.data(), 0);
  return out;
}

std::string md5Hex(ByteView data) { return toHex(md5(data)); }
std::string sha1Hex(ByteView data) { return toHex(sha1(data)); }
std::string sha256Hex(ByteView data) { return toHex(sha256(data)); }

Bytes hmacMd5(ByteView key, ByteView data) { return hmac(MBEDTLS_MD_MD5, key, data); }
Bytes hmacSha1(ByteView key, ByteView data) { return hmac(MBEDTLS_MD_SHA1, key, data); }
Bytes hmacSha256(ByteView key, ByteView data) { return hmac(MBEDTLS_MD_SHA256, key, data); }

std::string toHex(ByteView data, bool upperCase) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (std::uint8_t b : data) {
    // The high half goes first, so 0xA7 becomes "a7"; fromHex relies on the same order.
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::optional<Bytes> fromHex(std::string_view hex) {
  // Two digits make a byte, so odd lengths are refused. Empty text is valid and gives empty Bytes,
  // not nullopt.
  if (hex.size() % 2) return std::nullopt;
  Bytes out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = hexDigitValue(hex[i]), lo = hexDigitValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For "a7", hi is 10 and lo is 7, giving 160 | 7 = 167.
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return out;
}

}  // namespace platform::Crypto
