// APayBuildConfig: what the payment SDK build fixes, read from the main bundle's
// "orvipay.plist": the gateway's built-in public key ("OrvipayPublicKey", Base64 of a
// DER SubjectPublicKeyInfo) and the wallet's App Store address ("OrvipayAppStoreURL").
// A missing file or key reads as "" and is logged once, naming what is missing: with
// no built-in key nothing can be sealed for the gateway until it sends a key itself.
// Read once per process; thread-safe.
#pragma once

#include <string>

namespace platform {
class Process;
}  // namespace platform

class APayBuildConfig {
 public:
  static constexpr const char* kResourceName = "orvipay";  // orvipay.plist
  static constexpr const char* kPublicKeyKey = "OrvipayPublicKey";
  static constexpr const char* kAppStoreURLKey = "OrvipayAppStoreURL";

  explicit APayBuildConfig(platform::Process& process);
  static APayBuildConfig& current();

  const std::string& builtInPublicKey() const { return publicKey_; }
  const std::string& appStoreURL() const { return appStoreURL_; }

 private:
  std::string publicKey_;
  std::string appStoreURL_;
};
