// The strict SubjectPublicKeyInfo check. mbedtls_pk_parse_public_key would also take
// PEM and bare PKCS#1 keys, so the SubjectPublicKeyInfo parser is called on its own
// and must consume every byte.
#include <mbedtls/pk.h>

#include "platform/foundation/Base64.h"
#include "platform/security/crypto.h"

namespace platform::Crypto {

CodecResult<std::size_t> rsaPublicKeyInfoBits(std::string_view base64) {
  using Result = CodecResult<std::size_t>;
  if (base64.find("-----BEGIN") != std::string_view::npos) return Result::failure("RSA: PEM is not accepted here");
  std::optional<Bytes> der = base64Decode(base64);
  if (!der || der->empty()) return Result::failure("RSA: the public key is not Base64");
  mbedtls_pk_context ctx;
  mbedtls_pk_init(&ctx);
  unsigned char* p = der->data();
  unsigned char* end = p + der->size();
  int rc = mbedtls_pk_parse_subpubkey(&p, end, &ctx);
  std::size_t bits = mbedtls_pk_get_bitlen(&ctx);
  bool rsa = rc == 0 && mbedtls_pk_get_type(&ctx) == MBEDTLS_PK_RSA;
  mbedtls_pk_free(&ctx);
  if (rc != 0) return Result::failure("RSA: not a SubjectPublicKeyInfo");
  if (!rsa) return Result::failure("RSA: the key is not an RSA key");
  if (p != end) return Result::failure("RSA: bytes after the SubjectPublicKeyInfo");
  return bits;
}

}  // namespace platform::Crypto
