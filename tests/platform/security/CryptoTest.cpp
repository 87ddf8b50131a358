#include "platform/security/crypto.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/foundation/Base64.h"
#include "tests/support/SourceTree.h"

using namespace platform;
using namespace platform::Crypto;

namespace {

const std::string kFixtures = corvtest::sourcePath("tests/platform/security/fixtures/").string();

std::string readCryptoFixture(const std::string& name) {
  std::ifstream in(kFixtures + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Bytes hex(std::string_view h) { return fromHex(h).value(); }

Cipher cipherNamed(const std::string& name) {
  if (name == "DES") return Cipher::DES;
  if (name == "3DES") return Cipher::TripleDES;
  return Cipher::AES;
}

}  // namespace

TEST(CryptoDigest, PublishedVectors) {
  const std::string million(1000000, 'a');
  struct Case {
    std::string input;
    const char* md5;
    const char* sha1;
    const char* sha256;
  };
  // RFC 1321, FIPS 180-2 appendices (SHA-1 and SHA-256); md5 "" where no MD5 vector was published.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "", "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {million, "", "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "", ""},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a", "", ""},
  };
  for (const Case& c : cases) {
    std::string shown = c.input.substr(0, 20);
    if (*c.md5) {
      EXPECT_EQ(md5Hex(c.input), c.md5) << shown;
    }
    if (*c.sha1) {
      EXPECT_EQ(sha1Hex(c.input), c.sha1) << shown;
    }
    if (*c.sha256) {
      EXPECT_EQ(sha256Hex(c.input), c.sha256) << shown;
    }
  }
  EXPECT_EQ(md5(std::string("abc")).size(), 16u);
}

TEST(CryptoDigest, HmacPublishedVectors) {
  // RFC 2202 (HMAC-MD5, HMAC-SHA1) and RFC 4231 (HMAC-SHA256).
  EXPECT_EQ(toHex(hmacSha1(Bytes(20, 0x0b), "Hi There")), "b617318655057264e28bc0b6fb378c8ef146be00");
  EXPECT_EQ(toHex(hmacSha1("Jefe", "what do ya want for nothing?")), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  EXPECT_EQ(toHex(hmacSha1(Bytes(20, 0xaa), Bytes(50, 0xdd))), "125d7342b9ac11cd91a39af48aa17b4f63f175d3");
  // A key longer than the block is hashed first.
  EXPECT_EQ(toHex(hmacSha1(Bytes(80, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First")),
            "aa4ae5e15272d00e95705637ce8a3b55ed402112");
  EXPECT_EQ(toHex(hmacMd5(Bytes(16, 0x0b), "Hi There")), "9294727a3638bb1c13f48ef8158bfc9d");
  EXPECT_EQ(toHex(hmacMd5("Jefe", "what do ya want for nothing?")), "750c783e6ab0b503eaa86e310a5db738");
  EXPECT_EQ(toHex(hmacSha256(Bytes(20, 0x0b), "Hi There")),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(toHex(hmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(CryptoHex, RoundTripAndRejects) {
  EXPECT_EQ(toHex(Bytes{0x00, 0xab, 0xff}), "00abff");
  EXPECT_EQ(toHex(Bytes{0x00, 0xab, 0xff}, true), "00ABFF");
  EXPECT_EQ(fromHex("00ABff"), (Bytes{0x00, 0xab, 0xff}));
  EXPECT_EQ(fromHex(""), Bytes{});
  for (const char* bad : {"0", "0g", "zz", "abc"}) EXPECT_FALSE(fromHex(bad)) << bad;
}

TEST(CryptoCipher, PublishedBlockVectorsWithoutPadding) {
  struct Case {
    Cipher cipher;
    CipherMode mode;
    const char* key;
    const char* iv;
    const char* plain;
    const char* cipherText;
  };
  const Case cases[] = {
      // FIPS 46 / NIST validation examples for DES, SP 800-67 example for 3DES.
      {Cipher::DES, CipherMode::ECB, "133457799bbcdff1", "", "0123456789abcdef", "85e813540f0ab405"},
      {Cipher::DES, CipherMode::ECB, "0123456789abcdef", "", "4e6f772069732074", "3fa40e8a984d4815"},
      {Cipher::TripleDES, CipherMode::ECB, "0123456789abcdef23456789abcdef01456789abcdef0123", "",
       "54686520717566636b2062726f776e20666f78206a756d70", "a826fd8ce53b855fcce21c8112256fe668d5c05dd9b6b900"},
      // FIPS 197 appendix C.1, SP 800-38A F.1.1 and F.2.1.
      {Cipher::AES, CipherMode::ECB, "000102030405060708090a0b0c0d0e0f", "", "00112233445566778899aabbccddeeff",
       "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {Cipher::AES, CipherMode::ECB, "2b7e151628aed2a6abf7158809cf4f3c", "",
       "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
       "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"},
      {Cipher::AES, CipherMode::CBC, "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
       "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
       "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
       "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
  };
  for (const Case& c : cases) {
    CipherOptions o{.mode = c.mode, .padding = Padding::None, .iv = hex(c.iv)};
    auto enc = encrypt(c.cipher, hex(c.key), hex(c.plain), o);
    ASSERT_TRUE(enc) << enc.error();
    EXPECT_EQ(toHex(*enc), c.cipherText) << c.key;
    auto dec = decrypt(c.cipher, hex(c.key), hex(c.cipherText), o);
    ASSERT_TRUE(dec) << dec.error();
    EXPECT_EQ(toHex(*dec), c.plain);
  }
}

TEST(CryptoCipher, PaddedVectorsFromOpenssl) {
  std::istringstream lines(readCryptoFixture("cipher_vectors.txt"));
  std::string name, mode, key, iv, plain, cipherText;
  int count = 0;
  while (lines >> name >> mode >> key >> iv >> plain >> cipherText) {
    CipherOptions o{.mode = mode == "CBC" ? CipherMode::CBC : CipherMode::ECB};
    if (iv != "-") o.iv = hex(iv);
    Bytes p = plain == "-" ? Bytes{} : hex(plain);
    auto enc = encrypt(cipherNamed(name), hex(key), p, o);
    ASSERT_TRUE(enc) << enc.error();
    EXPECT_EQ(toHex(*enc), cipherText) << name << " " << mode << " " << plain;
    auto dec = decrypt(cipherNamed(name), hex(key), hex(cipherText), o);
    ASSERT_TRUE(dec) << dec.error();
    EXPECT_EQ(*dec, p) << name << " " << mode << " " << plain;
    ++count;
  }
  EXPECT_EQ(count, 30);
}

TEST(CryptoCipher, PaddingAlwaysAddsUpToOneBlock) {
  // The payment envelope relies on this: 15 bytes give 16, 16 bytes give 24.
  Bytes key = toBytes("0123456789abcdefghijklmn");
  EXPECT_EQ(encrypt(Cipher::TripleDES, key, Bytes(15, 1))->size(), 16u);
  EXPECT_EQ(encrypt(Cipher::TripleDES, key, Bytes(16, 1))->size(), 24u);
  EXPECT_EQ(encrypt(Cipher::AES, Bytes(16, 7), Bytes(22, 1))->size(), 32u);
  // A missing IV in CBC is all zero; ECB ignores one.
  Bytes zeroIv(16, 0);
  EXPECT_EQ(*encrypt(Cipher::AES, Bytes(16, 7), "x", {.mode = CipherMode::CBC}),
            *encrypt(Cipher::AES, Bytes(16, 7), "x", {.mode = CipherMode::CBC, .iv = zeroIv}));
  EXPECT_EQ(*encrypt(Cipher::AES, Bytes(16, 7), "x"), *encrypt(Cipher::AES, Bytes(16, 7), "x", {.iv = Bytes(3, 1)}));
  // Two-key 3DES is three-key 3DES with K3 = K1.
  Bytes k16 = toBytes("0123456789abcdef");
  Bytes k24 = toBytes("0123456789abcdef01234567");
  EXPECT_EQ(*encrypt(Cipher::TripleDES, k16, "payload"), *encrypt(Cipher::TripleDES, k24, "payload"));
}

TEST(CryptoCipher, BadInputIsAnErrorValue) {
  Bytes des(8, 1), aes(16, 1);
  Bytes good = *encrypt(Cipher::DES, des, "hello");
  Bytes badPad = good;
  badPad.back() ^= 0x55;  // the last block no longer decrypts to valid padding
  struct Case {
    const char* what;
    Result<Bytes> result;
    ErrorCode code;
  };
  const Case cases[] = {
      {"DES key of 7 bytes", encrypt(Cipher::DES, Bytes(7, 1), "x"), ErrorCode::BadArgument},
      {"3DES key of 8 bytes", encrypt(Cipher::TripleDES, Bytes(8, 1), "x"), ErrorCode::BadArgument},
      {"AES key of 15 bytes", decrypt(Cipher::AES, Bytes(15, 1), Bytes(16, 0)), ErrorCode::BadArgument},
      {"empty key", encrypt(Cipher::AES, Bytes{}, "x"), ErrorCode::BadArgument},
      {"unaligned input without padding", encrypt(Cipher::AES, aes, "abc", {.padding = Padding::None}),
       ErrorCode::BadArgument},
      {"unaligned ciphertext", decrypt(Cipher::DES, des, Bytes(9, 0)), ErrorCode::Malformed},
      {"empty ciphertext with padding", decrypt(Cipher::DES, des, Bytes{}), ErrorCode::Malformed},
      {"bad padding", decrypt(Cipher::DES, des, badPad), ErrorCode::Malformed},
      {"wrong key", decrypt(Cipher::DES, Bytes(8, 2), Bytes(good.begin(), good.end())), ErrorCode::Malformed},
      {"IV of the wrong length", encrypt(Cipher::AES, aes, "x", {.mode = CipherMode::CBC, .iv = Bytes(8, 0)}),
       ErrorCode::BadArgument},
  };
  for (const Case& c : cases) {
    // A wrong key may by chance still end in valid padding (about 1 in 256); the fixed keys here do not.
    EXPECT_FALSE(c.result) << c.what;
    if (!c.result) {
      EXPECT_EQ(c.result.error().domain, ErrorDomain::kCodec) << c.what;
      EXPECT_EQ(c.result.error().code, static_cast<int>(c.code)) << c.what << ": " << c.result.error();
      EXPECT_FALSE(c.result.error().description.empty()) << c.what;
    }
  }
  EXPECT_EQ(*decrypt(Cipher::DES, des, Bytes{}, {.padding = Padding::None}), Bytes{});
}

// A caller may keep one buffer for every call: after each it holds that call's result
// alone (nothing after a failure), and once large enough it is not allocated again.
TEST(CryptoCipher, ABufferKeptAcrossCallsHoldsOnlyTheLastResult) {
  const Bytes aes = toBytes("sixteen-byte-key"), des3 = toBytes("0123456789abcdefghijklmn");
  const Bytes longer = randomBytes(1000), shorter = toBytes("a shorter text");
  const Bytes sealedShort = *encrypt(Cipher::AES, aes, shorter);
  Bytes badPadding = sealedShort;
  badPadding.back() ^= 0x5a;
  Bytes buffer;
  ASSERT_TRUE(encryptInto(Cipher::AES, aes, longer, buffer));
  EXPECT_EQ(buffer, *encrypt(Cipher::AES, aes, longer));
  const std::uint8_t* storage = buffer.data();
  struct Step {
    const char* what;
    std::function<Result<void>()> call;
    std::optional<Bytes> expected;  // nullopt: the call fails and leaves the buffer empty
  };
  const Step steps[] = {
      {"shorter data", [&] { return encryptInto(Cipher::AES, aes, shorter, buffer); }, sealedShort},
      {"decrypting", [&] { return decryptInto(Cipher::AES, aes, sealedShort, buffer); }, shorter},
      {"bad padding", [&] { return decryptInto(Cipher::AES, aes, badPadding, buffer); }, std::nullopt},
      {"another cipher", [&] { return encryptInto(Cipher::TripleDES, des3, shorter, buffer); },
       *encrypt(Cipher::TripleDES, des3, shorter)},
      {"bad key", [&] { return encryptInto(Cipher::AES, Bytes(5, 1), shorter, buffer); }, std::nullopt},
      {"CBC", [&] { return encryptInto(Cipher::AES, aes, longer, buffer, {.mode = CipherMode::CBC}); },
       *encrypt(Cipher::AES, aes, longer, {.mode = CipherMode::CBC})},
      // Its own last result as the input: decrypted in place, as a copy would be.
      {"its own contents", [&] { return decryptInto(Cipher::AES, aes, buffer, buffer, {.mode = CipherMode::CBC}); },
       longer},
  };
  for (const Step& step : steps) {
    Result<void> done = step.call();
    EXPECT_EQ(done.ok(), step.expected.has_value()) << step.what;
    EXPECT_EQ(buffer, step.expected.value_or(Bytes{})) << step.what;
    EXPECT_EQ(buffer.data(), storage) << step.what << ": the buffer was allocated again";
  }
}

TEST(CryptoRsa, DecryptsWhatOpensslEncrypted) {
  auto plain = rsaDecrypt(readCryptoFixture("rsa_private.pem"), readCryptoFixture("rsa_cipher.bin"));
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_EQ(toString(*plain), readCryptoFixture("rsa_plain.txt"));
}

TEST(CryptoRsa, EncryptsUnderABase64SubjectPublicKeyInfo) {
  std::string publicKey = readCryptoFixture("rsa_public.b64");
  ASSERT_EQ(publicKey.size(), 216u);
  const std::string sessionKey = "ABCDEFGHIJKLMNOPQRSTUVWX";
  auto sealed = rsaEncrypt(publicKey, sessionKey);
  ASSERT_TRUE(sealed) << sealed.error();
  EXPECT_EQ(sealed->size(), 128u);
  // Block type 2 padding is random: the same key never seals the same way twice.
  EXPECT_NE(*sealed, *rsaEncrypt(publicKey, sessionKey));
  auto opened = rsaDecrypt(readCryptoFixture("rsa_private.pem"), *sealed);
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(toString(*opened), sessionKey);
  // The same key with line breaks, and as PEM.
  std::string broken = publicKey.substr(0, 64) + "\r\n" + publicKey.substr(64);
  EXPECT_TRUE(rsaEncrypt(broken, sessionKey));
  std::string pem = "-----BEGIN PUBLIC KEY-----\n" + broken + "\n-----END PUBLIC KEY-----\n";
  EXPECT_TRUE(rsaEncrypt(pem, sessionKey));
}

TEST(CryptoRsa, GeneratedPairRoundTripsAndFitsTheGatewayForm) {
  auto pair = generateRsaKeyPair(1024);
  ASSERT_TRUE(pair) << pair.error();
  EXPECT_EQ(pair->publicKeyBase64.size(), 216u);
  EXPECT_NE(pair->privateKeyPem.find("BEGIN RSA PRIVATE KEY"), std::string::npos);
  Bytes secret = randomBytes(117);  // the most a 1024-bit key takes
  auto sealed = rsaEncrypt(pair->publicKeyBase64, secret);
  ASSERT_TRUE(sealed) << sealed.error();
  EXPECT_EQ(*rsaDecrypt(pair->privateKeyPem, *sealed), secret);
  EXPECT_TRUE(rsaEncrypt(pair->publicKeyPem, "x"));
}

TEST(CryptoRsa, BadKeysAndLengthsAreErrorValues) {
  std::string publicKey = readCryptoFixture("rsa_public.b64");
  std::string privateKey = readCryptoFixture("rsa_private.pem");
  Bytes der = *base64Decode(publicKey);
  Bytes truncatedDer(der.begin(), der.begin() + 100);
  Bytes cipherText = toBytes(readCryptoFixture("rsa_cipher.bin"));
  Bytes flipped = cipherText;
  flipped[60] ^= 1;
  struct Case {
    const char* what;
    Result<Bytes> result;
    ErrorCode code;
  };
  const Case cases[] = {
      {"empty public key", rsaEncrypt("", "x"), ErrorCode::BadArgument},
      {"public key not Base64", rsaEncrypt("not base64 !!", "x"), ErrorCode::BadArgument},
      {"public key truncated", rsaEncrypt(base64Encode(truncatedDer), "x"), ErrorCode::BadArgument},
      {"public key of random bytes", rsaEncrypt(base64Encode(randomBytes(162)), "x"), ErrorCode::BadArgument},
      {"plaintext too long", rsaEncrypt(publicKey, Bytes(118, 1)), ErrorCode::TooLarge},
      {"private key garbage",
       rsaDecrypt("-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----\n", cipherText),
       ErrorCode::BadArgument},
      {"empty private key", rsaDecrypt(Bytes{}, cipherText), ErrorCode::BadArgument},
      {"public key given to decrypt", rsaDecrypt(der, cipherText), ErrorCode::BadArgument},
      {"ciphertext too short", rsaDecrypt(privateKey, Bytes(cipherText.begin(), cipherText.end() - 1)),
       ErrorCode::Malformed},
      {"ciphertext damaged", rsaDecrypt(privateKey, flipped), ErrorCode::Malformed},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.result) << c.what;
    if (!c.result) {
      EXPECT_EQ(c.result.error().domain, ErrorDomain::kCodec) << c.what;
      EXPECT_EQ(c.result.error().code, static_cast<int>(c.code)) << c.what << ": " << c.result.error();
      EXPECT_FALSE(c.result.error().description.empty()) << c.what;
    }
  }
}

TEST(CryptoRandom, DrawsFromTheWholeAlphabet) {
  EXPECT_EQ(randomBytes(0).size(), 0u);
  EXPECT_EQ(randomBytes(33).size(), 33u);
  EXPECT_NE(randomBytes(16), randomBytes(16));
  const std::string alphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string text = randomText(3000, alphabet);
  ASSERT_EQ(text.size(), 3000u);
  std::set<char> seen(text.begin(), text.end());
  // Every one of the 36 characters, and nothing else (missing one has odds below 1e-34).
  EXPECT_EQ(seen, std::set<char>(alphabet.begin(), alphabet.end()));
  EXPECT_EQ(randomText(5, ""), "");
  EXPECT_EQ(randomText(0, alphabet), "");
  for (int i = 0; i < 100; ++i) EXPECT_LT(randomBelow(3), 3u);
  EXPECT_EQ(randomBelow(0), 0u);
}

// Parsed public keys are kept by their text: with more keys in turn than are kept, from
// several threads at once, each sealing still opens with its own private key only.
TEST(CryptoRsa, EverySealingUsesTheKeyItWasGiven) {
  std::vector<RsaKeyPair> pairs;
  for (int i = 0; i < 10; ++i) pairs.push_back(*generateRsaKeyPair(512));
  const std::string fixtureKey = readCryptoFixture("rsa_public.b64");
  const std::string pemOfFirst = pairs[0].publicKeyPem;
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        for (std::size_t k = 0; k < pairs.size(); ++k) {
          std::size_t at = (k + static_cast<std::size_t>(t) * 3) % pairs.size();
          Bytes secret = randomBytes(20);
          auto sealed = rsaEncrypt(at == 0 && round == 1 ? pemOfFirst : pairs[at].publicKeyBase64, secret);
          if (!sealed || rsaDecrypt(pairs[at].privateKeyPem, *sealed) != secret) ++wrong[t];
          // The key before it does not open it.
          if (sealed && rsaDecrypt(pairs[(at + 1) % pairs.size()].privateKeyPem, *sealed) == secret) ++wrong[t];
        }
        if (!rsaEncrypt(fixtureKey, "x")) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
