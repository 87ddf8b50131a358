/*
 * Loads or generates the gateway's RSA keys; problems are logged and show up as an empty half when
 * loading and as no value when generating.
 */
#include "sim/cashier/CashierKeyPair.h"

#include <filesystem>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/security/crypto.h"
#include "sim/harness/SimResources.h"

namespace sim {

namespace {

constexpr const char* kCashierKeyPairTag = "CashierSim";

}  // namespace

CashierKeyPair CashierKeyPair::builtIn() {
  CashierKeyPair keys;
  auto pemPath = resourcePath("sim/cashier/keys/orvipay_gateway_test.pem");
  // The halves come from separate files and are not compared with each other, so they have to be
  // replaced together.
  if (auto pem = platform::readWholeFile(pemPath)) keys.privateKeyPem = platform::toString(*pem);
  if (keys.privateKeyPem.empty()) platform::log(kCashierKeyPairTag, "no private key at " + pemPath.string());

  auto plist = platform::PropertyList::readFile(resourcePath("resources/orvipay.plist"));
  if (plist) keys.publicKeyBase64 = (*plist)["OrvipayPublicKey"].stringValue();
  // Covers both an unreadable list and one without the entry; only the first has an error text to
  // append.
  if (keys.publicKeyBase64.empty())
    platform::log(kCashierKeyPairTag,
                  "no OrvipayPublicKey in resources/orvipay.plist " + (plist ? "" : plist.error().description));
  return keys;
}

std::optional<CashierKeyPair> CashierKeyPair::generate() {
  auto pair = platform::Crypto::generateRsaKeyPair(1024);
  if (!pair) {
    platform::log(kCashierKeyPairTag, "key generation failed: " + pair.error().description);
    return std::nullopt;
  }
  // Filled by position, and both fields are strings, so reordering them in the struct would swap
  // the keys without a compile error.
  return CashierKeyPair{pair->privateKeyPem, pair->publicKeyBase64};
}

}  // namespace sim
