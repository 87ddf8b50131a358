/*
 * Seals request data for the gateway, decrypts reply blocks and guards which public key may be
 * stored. encryptData encrypts the session key with RSA and the data with 3DES under that same
 * session key, then has APayFraming put a length before each part. It asks publicKey() afresh on
 * each call, so a key accepted by savePublicKey serves the next sealing without a restart.
 */
#include "orvipay/security/APaySecurity.h"

#include "orvipay/security/APayFraming.h"
#include "orvipay/support/APayBuildConfig.h"
#include "orvipay/support/PDKeychainBindings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/security/crypto.h"

namespace orvipay {

namespace {

constexpr const char* kAPaySecurityTag = "APaySecurity";
constexpr std::size_t kBlock = 8;

using platform::Crypto::Cipher;

}  // namespace

APaySecurity::APaySecurity(platform::Process& process)
    : store_(process.singleton<PDKeychainBindings>()), config_(process.singleton<APayBuildConfig>()) {}

APaySecurity& APaySecurity::sharedSecurity() { return platform::Process::current().singleton<APaySecurity>(); }

std::optional<platform::Bytes> APaySecurity::encryptData(platform::ByteView data, std::string_view info) const {
  if (data.empty()) return std::nullopt;
  if (info.size() != kSessionKeySize) {
    platform::log(kAPaySecurityTag, "session key of " + std::to_string(info.size()) + " bytes refused");
    return std::nullopt;
  }
  // PKCS#7 always pads, so the block is the next multiple of 8 above the data.
  std::size_t blockSize = (data.size() / kBlock + 1) * kBlock;
  // Checked before any encryption is done. Data of 99991 bytes pads to 99992 and fits, while 99992
  // bytes already fill whole blocks, gain another 8 and reach 100000, one more than five digits
  // can say.
  if (blockSize > APayFraming::kMaxPartSize) {
    platform::log(kAPaySecurityTag, "a 3DES block of " + std::to_string(blockSize) + " bytes cannot be framed");
    return std::nullopt;
  }
  std::string key = publicKey();
  // Repeats the limit of savePublicKey because the built-in key never passes through that method.
  if (key.size() > kMaxPublicKeyText) {
    platform::log(kAPaySecurityTag, "public key text of " + std::to_string(key.size()) + " characters refused");
    return std::nullopt;
  }
  auto rsa = platform::Crypto::rsaEncrypt(key, info);
  if (!rsa) {
    platform::log(kAPaySecurityTag, rsa.error().description);
    return std::nullopt;
  }
  auto sealed = platform::Crypto::encrypt(Cipher::TripleDES, info, data);
  if (!sealed) {
    platform::log(kAPaySecurityTag, sealed.error().description);
    return std::nullopt;
  }
  platform::Bytes envelope;
  // Two length fields and both blocks: 5 + 128 + 5 + 24 = 162 for 16 bytes of data and a 1024-bit
  // key.
  envelope.reserve(2 * APayFraming::kFieldSize + rsa->size() + sealed->size());
  if (!APayFraming::appendPart(envelope, *rsa) || !APayFraming::appendPart(envelope, *sealed)) return std::nullopt;
  return envelope;
}

std::optional<platform::Bytes> APaySecurity::decryptData(platform::ByteView data, std::string_view info) const {
  if (data.empty() || info.size() != kSessionKeySize) return std::nullopt;
  return platform::Crypto::decrypt(Cipher::TripleDES, info, data).value();
}

std::string APaySecurity::publicKey() const {
  std::optional<std::string> stored = store_.objectForKey(kPublicKeyStoreKey);
  // An empty stored text counts as no key, so the built-in one is used.
  if (stored && !stored->empty()) return *stored;
  return config_.builtInPublicKey();
}

bool APaySecurity::savePublicKey(std::string_view key) {
  if (key.empty()) return false;
  if (key.size() > kMaxPublicKeyText) {
    platform::log(kAPaySecurityTag, "public key of " + std::to_string(key.size()) + " characters refused");
    return false;
  }
  // Parsing and the size test come before the write, so a refused key leaves the stored one in
  // place.
  auto bits = platform::Crypto::rsaPublicKeyInfoBits(key);
  if (!bits) {
    platform::log(kAPaySecurityTag, "public key refused: " + bits.error().description);
    return false;
  }
  if (*bits < kMinPublicKeyBits) {
    platform::log(kAPaySecurityTag, "public key of " + std::to_string(*bits) + " bits refused");
    return false;
  }
  return store_.setObject(key, kPublicKeyStoreKey);
}

}  // namespace orvipay
