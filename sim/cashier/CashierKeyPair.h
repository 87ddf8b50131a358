// CashierKeyPair: an RSA key pair of the simulated gateway: the private key that
// opens the session keys of requests, and the public key it hands to clients (Base64
// of a DER SubjectPublicKeyInfo, the form the client stores). Plain data.
#pragma once

#include <optional>
#include <string>

namespace sim {

struct CashierKeyPair {
  std::string privateKeyPem;
  std::string publicKeyBase64;

  // The test key whose public half the client's build carries: the private key from
  // "sim/cashier/keys/orvipay_gateway_test.pem", the public key from the build's
  // "resources/orvipay.plist" ("OrvipayPublicKey"). A missing half is empty (logged).
  static CashierKeyPair builtIn();
  // A fresh 1024-bit pair; nothing when generation fails (logged).
  static std::optional<CashierKeyPair> generate();
};

}  // namespace sim
