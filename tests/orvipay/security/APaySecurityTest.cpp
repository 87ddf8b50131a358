/*
 * Seals data with encryptData and takes the result apart with openEnvelope, a separate reader
 * holding the gateway's private key, so the layout is checked without relying on the SDK's own
 * code. The session key travels under RSA and the data under 3DES with that session key, each
 * behind its own length field; decryptData handles just a bare 3DES block. savePublicKey changes
 * the RSA key for later sealings, so the key tests seal again after saving. The fixture installs
 * the build configuration before each test body, because the built-in key is read from it.
 */
#include "orvipay/security/APaySecurity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "orvipay/support/APayBuildConfig.h"
#include "orvipay/support/PDKeychainBindings.h"
#include "platform/foundation/Base64.h"
#include "platform/security/crypto.h"
#include "tests/orvipay/support/OrvipayTestBundle.h"

using namespace orvipay;

namespace {

using platform::Bytes;
namespace Crypto = platform::Crypto;

// Exactly 24 characters, the length of a three-key 3DES key; the tests below show that 23, 16 and
// 25 are refused.
constexpr const char* kSessionKey = "0123456789abcdefghijklmn";

// A public key of another algorithm (P-256) and an RSA key of 2048 bits, both as a
// server would hand them out.
constexpr const char* kEcKey =
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAERz2e4sb3RmxWyZcPWRHyreTxsChS43O/q32/YFQ5ZZn2a0R8S567FTJLNN3QPDWwFcR4otf"
    "DkG6XKeUsOhE0sg==";
constexpr const char* kRsa2048Key =
    "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAqx+zARMfQjMwISnY/zrjoH6pRg/S+WyNqfvv3Z6x13jpcXZ73qC8lOPA36z0GswNu94G"
    "AowUP8X0ZndaYd3kSsiQ2AyRb+6VKwf2mCZEGdk5xLQn93Uh7PJ6DP9W7bohOuQPz5VCvxhla9C5rQDnoE+IVfv5ebtlQm2rWNCXF5GMJdcAih+M"
    "hv+nJ1JvkcbvsTwM6hYDobAOk4FK2gEPTFw4olX4oeVBGYhGIKaRzxQMWX0klKCsJTdHntjutUiwZELpOEf++YKHyNyMuCAXKiW6Tbyb+C/Xc/iL"
    "yUuTRBT6cuaNPtdvCUigmlSgym0CvAkOjmNZ3f72/wqJVsYH9QIDAQAB";

// Repeatable bytes that differ by position and seed: seed 0 starts 5, 36, 67. Since 31 is odd, a
// run repeats only after 256 bytes, so shifted or swapped blocks show up in a comparison.
Bytes patterned(std::size_t size, unsigned seed = 0) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>((i * 31 + seed * 7 + 5) & 0xff);
  return b;
}

// The envelope as the gateway reads it, cut by its own rules: five digits, the RSA
// block, five digits, the 3DES block, nothing after.
struct Opened {
  // The length fields stay as text so that a test can check their leading zeros, which a parsed
  // number would lose.
  std::string rsaField, dataField;
  std::string sessionKey;
  Bytes data;
};

// Returns nullopt as soon as a size or a decryption doesn't fit. The session key for the 3DES step
// comes out of the RSA block, so the private key alone is enough to open an envelope.
std::optional<Opened> openEnvelope(const Bytes& envelope, const std::string& privateKeyPem) {
  std::string text = platform::toString(envelope);
  if (text.size() < 10) return std::nullopt;
  Opened o;
  o.rsaField = text.substr(0, 5);
  std::size_t rsaLen = std::stoul(o.rsaField);
  // Ten bytes cover both length fields. This check must come before the second field is cut, as
  // that field starts only after the RSA block: at offset 133 for a 128-byte block.
  if (text.size() < 10 + rsaLen) return std::nullopt;
  o.dataField = text.substr(5 + rsaLen, 5);
  std::size_t dataLen = std::stoul(o.dataField);
  // Equality rather than a minimum: surplus bytes after the 3DES block are refused, and the block
  // can then be taken from the end of the envelope.
  if (text.size() != 10 + rsaLen + dataLen) return std::nullopt;
  auto key = Crypto::rsaDecrypt(privateKeyPem, Bytes(envelope.begin() + 5, envelope.begin() + 5 + rsaLen));
  if (!key) return std::nullopt;
  o.sessionKey = platform::toString(*key);
  auto data = Crypto::decrypt(Crypto::Cipher::TripleDES, *key, Bytes(envelope.end() - dataLen, envelope.end()));
  if (!data) return std::nullopt;
  o.data = *data;
  return o;
}

class APaySecurityTest : public ::testing::Test {
 protected:
  void SetUp() override { orvtest::installBuildConfig(app); }

  APaySecurity& security() { return APaySecurity::sharedSecurity(); }

  corvtest::TestProcess app;
  std::string gatewayKey = orvtest::gatewayPrivateKeyPem();
};

TEST_F(APaySecurityTest, EnvelopeLayoutOpensWithTheGatewaysPrivateKey) {
  struct Case {
    std::size_t dataSize;
    std::size_t blockSize;
  };
  // PKCS#7 always pads: 1 to 8 bytes; the last row is the largest block five digits frame.
  for (Case c : {Case{16, 24}, Case{15, 16}, Case{1, 8}, Case{8, 16}, Case{1000, 1008}, Case{99991, 99992}}) {
    SCOPED_TRACE(c.dataSize);
    Bytes data = patterned(c.dataSize);
    auto envelope = security().encryptData(data, kSessionKey);
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->size(), 128 + 10 + c.blockSize);
    auto opened = openEnvelope(*envelope, gatewayKey);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->rsaField, "00128");
    char field[6];
    // Zero-padded to five digits, so a block of 8 gives "00008"; the sixth char holds the
    // terminator.
    std::snprintf(field, sizeof field, "%05zu", c.blockSize);
    EXPECT_EQ(opened->dataField, field);
    EXPECT_EQ(opened->sessionKey, kSessionKey);
    EXPECT_EQ(opened->data, data);
    // A reply is the bare 3DES block under the same session key.
    Bytes block(envelope->end() - static_cast<std::ptrdiff_t>(c.blockSize), envelope->end());
    EXPECT_EQ(security().decryptData(block, kSessionKey), data);
  }
}

TEST_F(APaySecurityTest, SixteenBytesGiveTheFramedLayoutByteForByte) {
  auto envelope = security().encryptData(Bytes(16, 'x'), kSessionKey);
  ASSERT_TRUE(envelope);
  // 5 + 128 + 5 + 24: sixteen bytes already fill two 3DES blocks, so padding adds a third.
  ASSERT_EQ(envelope->size(), 162u);
  std::string text = platform::toString(*envelope);
  EXPECT_EQ(text.substr(0, 5), "00128");
  EXPECT_EQ(text.substr(133, 5), "00024");
  // Each sealing draws fresh RSA padding, so the same data never seals the same twice.
  EXPECT_NE(security().encryptData(Bytes(16, 'x'), kSessionKey), envelope);
}

TEST_F(APaySecurityTest, UnframeableOrUnsealableInputGivesNoEnvelope) {
  struct Case {
    const char* what;
    std::size_t dataSize;
    std::string sessionKey;
  };
  const std::string key = kSessionKey;
  // 99992 bytes is a multiple of 8, so padding adds a full block and reaches 100000, one more than
  // the length field can express. One byte less still seals, as the layout test shows.
  for (const Case& c : {Case{"no data", 0, key}, Case{"block of 100000 bytes", 99992, key},
                        Case{"far too long", 300000, key}, Case{"short session key", 16, key.substr(0, 23)},
                        Case{"two-key 3DES length", 16, key.substr(0, 16)}, Case{"long session key", 16, key + "z"},
                        Case{"no session key", 16, ""}}) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(security().encryptData(patterned(c.dataSize), c.sessionKey));
  }
}

TEST_F(APaySecurityTest, OpeningGivesNothingUsableForBadBlocks) {
  Bytes data = patterned(40);
  Bytes block = *Crypto::encrypt(Crypto::Cipher::TripleDES, kSessionKey, data);
  EXPECT_EQ(security().decryptData(block, kSessionKey), data);
  // 40 bytes encrypt to 48; cutting three leaves 45, which is not a multiple of 8.
  EXPECT_FALSE(security().decryptData(Bytes(block.begin(), block.end() - 3), kSessionKey));  // not whole blocks
  EXPECT_FALSE(security().decryptData(Bytes{}, kSessionKey));
  EXPECT_FALSE(security().decryptData(block, "short"));
  // Compared by value instead of expecting no result: under a wrong key of valid length the last
  // bytes can happen to look like correct padding, in which case decryption yields other bytes.
  EXPECT_NE(security().decryptData(block, "nmlkjihgfedcba9876543210"), data);
}

TEST_F(APaySecurityTest, TheStoredKeyReplacesTheBuiltInOneFromTheNextSealing) {
  EXPECT_EQ(security().publicKey(), APayBuildConfig::current().builtInPublicKey());
  // A 1024-bit SubjectPublicKeyInfo is 162 bytes of DER, which Base64 turns into 216 characters.
  EXPECT_EQ(security().publicKey().size(), 216u);
  ASSERT_TRUE(openEnvelope(*security().encryptData(patterned(16), kSessionKey), gatewayKey));

  auto rotated = Crypto::generateRsaKeyPair(1024);
  ASSERT_TRUE(rotated);
  ASSERT_TRUE(security().savePublicKey(rotated->publicKeyBase64));
  EXPECT_EQ(PDKeychainBindings::sharedKeychainBindings().objectForKey("public_key"), rotated->publicKeyBase64);

  auto envelope = security().encryptData(patterned(16), kSessionKey);
  ASSERT_TRUE(envelope);
  // The old private key must stop opening envelopes; otherwise the saved key would merely be
  // stored and not used for sealing.
  EXPECT_FALSE(openEnvelope(*envelope, gatewayKey));
  auto opened = openEnvelope(*envelope, rotated->privateKeyPem);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->data, patterned(16));

  // The key is the device's until the next rotation: a relaunch keeps it.
  app.relaunch();
  EXPECT_EQ(APaySecurity::sharedSecurity().publicKey(), rotated->publicKeyBase64);
}

TEST_F(APaySecurityTest, OnlyAnRsaSubjectPublicKeyInfoIsStored) {
  auto good = Crypto::generateRsaKeyPair(1024);
  auto weak = Crypto::generateRsaKeyPair(512);
  ASSERT_TRUE(good && weak);
  Bytes der = *platform::base64Decode(good->publicKeyBase64);
  // A 1024-bit SubjectPublicKeyInfo wraps the PKCS#1 key after a 22-byte header.
  Bytes pkcs1(der.begin() + 22, der.end());
  // 0x30 is the DER tag of a SEQUENCE, confirming that the cut at 22 landed on the start of the
  // inner key.
  ASSERT_EQ(pkcs1[0], 0x30);
  Bytes trailing = der;
  trailing.push_back(0);
  Bytes truncated(der.begin(), der.end() - 1);
  // 216 characters plus 900 spaces make 1116, past the 1024 limit, although the key in front is
  // the valid one.
  std::string padded = good->publicKeyBase64 + std::string(900, ' ');

  // A good key is saved first, so each refusal below can be shown to leave the stored key in place
  // rather than clear it or fall back to the built-in one.
  ASSERT_TRUE(security().savePublicKey(good->publicKeyBase64));
  struct Case {
    const char* what;
    std::string key;
  };
  for (const Case& c : {Case{"empty", ""}, Case{"not Base64", "MIGf!!!not-a-key"},
                        Case{"PEM text", good->publicKeyPem}, Case{"bare PKCS#1", platform::base64Encode(pkcs1)},
                        Case{"EC key", kEcKey}, Case{"512-bit RSA", weak->publicKeyBase64},
                        Case{"trailing byte", platform::base64Encode(trailing)},
                        Case{"truncated", platform::base64Encode(truncated)},
                        Case{"1024 characters or more", padded}}) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(security().savePublicKey(c.key));
    EXPECT_EQ(security().publicKey(), good->publicKeyBase64);
  }

  // A stronger key is taken, and the envelope frames its longer RSA block.
  ASSERT_TRUE(security().savePublicKey(kRsa2048Key));
  auto envelope = security().encryptData(patterned(16), kSessionKey);
  ASSERT_TRUE(envelope);
  // The RSA block is as long as the modulus: 2048 bits give 256 bytes, where 1024 bits gave 128.
  EXPECT_EQ(envelope->size(), 256u + 10 + 24);
  EXPECT_EQ(platform::toString(*envelope).substr(0, 5), "00256");
}

TEST_F(APaySecurityTest, OverlappingSealingsKeepTheirOwnKeysAndData) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 20;
  struct Sealed {
    std::string sessionKey;
    Bytes data;
    std::optional<Bytes> envelope;
  };
  // Sized before the threads start and never resized after that. Each thread appends only to its
  // own inner vector, so no lock is needed, and the results are read only after the joins.
  std::vector<std::vector<Sealed>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread index is captured by value because the loop goes on changing its variable while
    // earlier threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // Sizes run from 1 to 3000 and differ for all 160 sealings, so a mix-up between threads
        // would show in length as well as content. For example, thread 1's first item has 20 * 37
        // % 3000 + 1 = 741 bytes.
        Sealed s{Crypto::randomText(24, "0123456789abcdefghijklmnopqrstuvwsyz"),
                 patterned(static_cast<std::size_t>(1 + (t * kPerThread + i) * 37 % 3000), t * 100 + i), {}};
        s.envelope = APaySecurity::sharedSecurity().encryptData(s.data, s.sessionKey);
        results[t].push_back(std::move(s));
      }
    });
  }
  for (auto& th : threads) th.join();
  for (const auto& perThread : results) {
    for (const Sealed& s : perThread) {
      ASSERT_TRUE(s.envelope);
      auto opened = openEnvelope(*s.envelope, gatewayKey);
      ASSERT_TRUE(opened);
      EXPECT_EQ(opened->sessionKey, s.sessionKey);
      EXPECT_EQ(opened->data, s.data);
    }
  }
}

}  // namespace
