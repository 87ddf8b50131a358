// APaySecurity: the session-key envelope of the cashier protocol. Sealing some data
// under a 24-character session key gives, in order:
//   "%05d" length | RSA PKCS#1 v1.5 block of the session key under the gateway's key
//   "%05d" length | 3DES-EDE3 ECB / PKCS#7 block of the data under the session key
// (162 bytes for 16 bytes of data and a 1024-bit key). A reply's sealed part is the
// bare 3DES block under the same session key. The gateway's key is the one last saved
// in the keychain store under "public_key", else the build's (APayBuildConfig).
// Every call works on buffers of its own, so sealings may overlap on any threads.
// Thread-safe.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/security/ByteView.h"

namespace platform {
class Process;
}  // namespace platform

namespace orvipay {

class APayBuildConfig;
class PDKeychainBindings;

class APaySecurity {
 public:
  static constexpr std::size_t kSessionKeySize = 24;
  static constexpr const char* kPublicKeyStoreKey = "public_key";
  // The key text must fit, NUL-terminated, the 1024-byte buffer the gateway's keys are
  // sized for; a key weaker than 1024 bits would make the envelope worthless.
  static constexpr std::size_t kMaxPublicKeyText = 1023;
  static constexpr std::size_t kMinPublicKeyBits = 1024;

  explicit APaySecurity(platform::Process& process);
  static APaySecurity& sharedSecurity();  // the current process's

  // The envelope, or nothing (logged) for empty data, a session key that is not 24
  // bytes, a data block that the five-digit length cannot frame (data of 99992 bytes
  // or more) or a public key that does not work.
  std::optional<platform::Bytes> encryptData(platform::ByteView data, std::string_view info) const;
  // The plaintext of a 3DES block, or nothing when it does not decrypt under the key.
  std::optional<platform::Bytes> decryptData(platform::ByteView data, std::string_view info) const;

  // The stored key text, else the build's.
  std::string publicKey() const;
  // Stores the key for every later sealing, but only a Base64 DER SubjectPublicKeyInfo
  // of an RSA key of at least 1024 bits, in at most kMaxPublicKeyText characters;
  // anything else is refused (logged) and the key in use stays. True when stored.
  bool savePublicKey(std::string_view key);

 private:
  PDKeychainBindings& store_;
  const APayBuildConfig& config_;
};

}  // namespace orvipay
