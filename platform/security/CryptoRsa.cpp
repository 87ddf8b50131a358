// RSA PKCS#1 v1.5 over mbedTLS's pk layer, which parses the key forms the gateway and
// the simulators exchange (Base64 DER, PEM) and tells RSA keys from others.
//
// Parsing a public key costs more than encrypting under it, and the cashier seals every
// request under the same gateway key, so parsed public keys are kept by their exact text
// (a new key is a new text, parsed on its first use). Each kept key has a lock of its
// own: an RSA context fills in cached values on its first operation.
#include <mbedtls/error.h>
#include <mbedtls/pk.h>
#include <mbedtls/platform_util.h>
#include <mbedtls/rsa.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/foundation/Base64.h"
#include "platform/security/crypto.h"

namespace platform::Crypto {

namespace {

// mbedTLS draws PKCS#1 padding one byte at a time; a pool per call turns a hundred
// system calls into one or two without sharing any state between calls.
struct RandomPool {
  std::uint8_t bytes[256];
  std::size_t used = sizeof bytes;
  ~RandomPool() { mbedtls_platform_zeroize(bytes, sizeof bytes); }
};

int rng(void* state, unsigned char* out, size_t size) {
  auto* pool = static_cast<RandomPool*>(state);
  while (size > 0) {
    if (pool->used == sizeof pool->bytes) {
      fillRandom(pool->bytes, sizeof pool->bytes);
      pool->used = 0;
    }
    std::size_t n = std::min(size, sizeof pool->bytes - pool->used);
    std::memcpy(out, pool->bytes + pool->used, n);
    pool->used += n;
    out += n;
    size -= n;
  }
  return 0;
}

std::string mbedError(const char* what, int code) {
  char text[160];
  mbedtls_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

struct PkContext {
  PkContext() { mbedtls_pk_init(&ctx); }
  ~PkContext() { mbedtls_pk_free(&ctx); }
  PkContext(const PkContext&) = delete;
  PkContext& operator=(const PkContext&) = delete;
  mbedtls_pk_context ctx;
};

bool isPem(std::string_view text) { return text.find("-----BEGIN") != std::string_view::npos; }

// The pk parsers take PEM only as a NUL-terminated buffer whose length counts the NUL.
Bytes pemBuffer(ByteView text) {
  Bytes b = text.toBytes();
  b.push_back(0);
  return b;
}

// An error text, or "" when ctx now holds an RSA key set up for PKCS#1 v1.5.
std::string checkRsa(PkContext& key) {
  if (!mbedtls_pk_can_do(&key.ctx, MBEDTLS_PK_RSA)) return "RSA: the key is not an RSA key";
  mbedtls_rsa_set_padding(mbedtls_pk_rsa(key.ctx), MBEDTLS_RSA_PKCS_V15, MBEDTLS_MD_NONE);
  return {};
}

std::string parsePublic(std::string_view text, PkContext& key) {
  int rc;
  if (isPem(text)) {
    Bytes pem = pemBuffer(text);
    rc = mbedtls_pk_parse_public_key(&key.ctx, pem.data(), pem.size());
  } else {
    std::optional<Bytes> der = base64Decode(text);
    if (!der || der->empty()) return "RSA: the public key is not Base64";
    rc = mbedtls_pk_parse_public_key(&key.ctx, der->data(), der->size());
  }
  if (rc != 0) return mbedError("RSA: cannot parse the public key", rc);
  return checkRsa(key);
}

std::string parsePrivate(ByteView keyBytes, PkContext& key) {
  std::string_view text(reinterpret_cast<const char*>(keyBytes.data()), keyBytes.size());
  if (keyBytes.empty()) return "RSA: empty private key";
  int rc;
  if (isPem(text)) {
    Bytes pem = pemBuffer(keyBytes);
    rc = mbedtls_pk_parse_key(&key.ctx, pem.data(), pem.size(), nullptr, 0);
  } else {
    rc = mbedtls_pk_parse_key(&key.ctx, keyBytes.data(), keyBytes.size(), nullptr, 0);
  }
  if (rc != 0) return mbedError("RSA: cannot parse the private key", rc);
  return checkRsa(key);
}

struct ParsedPublicKey {
  std::mutex lock;  // held for every operation on key
  PkContext key;
};

// The few keys a process seals under (the build's and the last one a gateway sent), most
// recently used last. Entries are shared, so one dropped while in use lives to the end of
// that use.
class PublicKeyCache {
 public:
  static constexpr std::size_t kKeep = 8;

  // The parsed key for this text, or the parse error's text.
  std::shared_ptr<ParsedPublicKey> find(std::string_view text, std::string& error) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (auto found = lookup(text)) return found;
    }
    // Parsed outside the cache's lock so that other keys are not held up meanwhile.
    auto parsed = std::make_shared<ParsedPublicKey>();
    error = parsePublic(text, parsed->key);
    if (!error.empty()) return nullptr;
    std::lock_guard<std::mutex> hold(lock_);
    if (auto found = lookup(text)) return found;  // another thread parsed it meanwhile
    if (entries_.size() == kKeep) entries_.erase(entries_.begin());
    entries_.emplace_back(std::string(text), parsed);
    return parsed;
  }

 private:
  std::shared_ptr<ParsedPublicKey> lookup(std::string_view text) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first != text) continue;
      std::rotate(it, it + 1, entries_.end());
      return entries_.back().second;
    }
    return nullptr;
  }

  std::mutex lock_;
  std::vector<std::pair<std::string, std::shared_ptr<ParsedPublicKey>>> entries_;
};

PublicKeyCache& publicKeyCache() {
  // Never destroyed: a sealing on a thread that outlives main's return still finds it.
  static auto* cache = new PublicKeyCache;
  return *cache;
}

}  // namespace

Result<Bytes> rsaEncrypt(std::string_view publicKey, ByteView plain) {
  std::string error;
  std::shared_ptr<ParsedPublicKey> parsed = publicKeyCache().find(publicKey, error);
  if (!parsed) return codecError(ErrorCode::BadArgument, error);
  mbedtls_rsa_context* rsa = mbedtls_pk_rsa(parsed->key.ctx);
  std::size_t k = mbedtls_rsa_get_len(rsa);
  if (k < 11 || plain.size() > k - 11)
    return codecError(ErrorCode::TooLarge, "RSA: " + std::to_string(plain.size()) + " bytes do not fit a " +
                                               std::to_string(k * 8) + "-bit key");
  Bytes out(k);
  RandomPool pool;
  int rc;
  {
    std::lock_guard<std::mutex> hold(parsed->lock);
    rc = mbedtls_rsa_pkcs1_encrypt(rsa, rng, &pool, MBEDTLS_RSA_PUBLIC, plain.size(), plain.data(), out.data());
  }
  if (rc != 0) return codecError(ErrorCode::Failed, mbedError("RSA: encryption failed", rc));
  return out;
}

Result<Bytes> rsaDecrypt(ByteView privateKey, ByteView cipherText) {
  PkContext key;
  if (std::string error = parsePrivate(privateKey, key); !error.empty())
    return codecError(ErrorCode::BadArgument, error);
  mbedtls_rsa_context* rsa = mbedtls_pk_rsa(key.ctx);
  std::size_t k = mbedtls_rsa_get_len(rsa);
  if (cipherText.size() != k)
    return codecError(ErrorCode::Malformed, "RSA: ciphertext of " + std::to_string(cipherText.size()) +
                                                " bytes for a key of " + std::to_string(k) + " bytes");
  Bytes out(k);
  std::size_t produced = 0;
  RandomPool pool;
  int rc = mbedtls_rsa_pkcs1_decrypt(rsa, rng, &pool, MBEDTLS_RSA_PRIVATE, &produced, cipherText.data(),
                                     out.data(), out.size());
  if (rc != 0) return codecError(ErrorCode::Malformed, mbedError("RSA: decryption failed", rc));
  out.resize(produced);
  return out;
}

Result<RsaKeyPair> generateRsaKeyPair(unsigned bits) {
  if (bits < 512 || bits > 4096) return codecError(ErrorCode::BadArgument, "RSA: unsupported key size");
  PkContext key;
  RandomPool pool;
  int rc = mbedtls_pk_setup(&key.ctx, mbedtls_pk_info_from_type(MBEDTLS_PK_RSA));
  if (rc == 0) rc = mbedtls_rsa_gen_key(mbedtls_pk_rsa(key.ctx), rng, &pool, bits, 65537);
  if (rc != 0) return codecError(ErrorCode::Failed, mbedError("RSA: key generation failed", rc));

  RsaKeyPair pair;
  std::vector<unsigned char> buf(16000);
  // The DER writer fills the buffer from its end and returns the length written.
  int len = mbedtls_pk_write_pubkey_der(&key.ctx, buf.data(), buf.size());
  if (len <= 0) return codecError(ErrorCode::Failed, mbedError("RSA: cannot write the public key", len));
  pair.publicKeyBase64 = base64Encode(buf.data() + buf.size() - len, static_cast<std::size_t>(len));
  if ((rc = mbedtls_pk_write_pubkey_pem(&key.ctx, buf.data(), buf.size())) != 0)
    return codecError(ErrorCode::Failed, mbedError("RSA: cannot write the public key", rc));
  pair.publicKeyPem = reinterpret_cast<const char*>(buf.data());
  if ((rc = mbedtls_pk_write_key_pem(&key.ctx, buf.data(), buf.size())) != 0)
    return codecError(ErrorCode::Failed, mbedError("RSA: cannot write the private key", rc));
  pair.privateKeyPem = reinterpret_cast<const char*>(buf.data());
  mbedtls_platform_zeroize(buf.data(), buf.size());
  return pair;
}

}  // namespace platform::Crypto
