// The strict SubjectPublicKeyInfo check. mbedtls_pk_parse_public_key would also take
// PEM and bare PKCS#1 keys, so the SubjectPublicKeyInfo parser is called on its own
// and must consume every byte.
#include <mbedtls/pk.h>

#include "platform/foundation/Base64.h"
#include "platform/security/crypto.h"

namespace platform::Crypto {

Result<std::size_t> rsaPublicKeyInfoBits(std::string_view base64) {
  auto refused = [](const char* why) { return codecError(ErrorCode::Malformed, why); };
  if (base64.find("-----BEGIN") != std::string_view::npos) return refused("RSA: PEM is not accepted here");
  std::optional<Bytes> der = base64Decode(base64);
  if (!der || der->empty()) return refused("RSA: the public key is not Base64");
  mbedtls_pk_context ctx;
  mbedtls_pk_init(&ctx);
  unsigned char* p = der->data();
  unsigned char* end = p + der->size();
  int rc = mbedtls_pk_parse_subpubkey(&p, end, &ctx);
  std::size_t bits = mbedtls_pk_get_bitlen(&ctx);
  bool rsa = rc == 0 && mbedtls_pk_get_type(&ctx) == MBEDTLS_PK_RSA;
  mbedtls_pk_free(&ctx);
  if (rc != 0) return refused("RSA: not a SubjectPublicKeyInfo");
  if (!rsa) return codecError(ErrorCode::Unsupported, "RSA: the key is not an RSA key");
  if (p != end) return refused("RSA: bytes after the SubjectPublicKeyInfo");
  return bits;
}

}  // namespace platform::Crypto
