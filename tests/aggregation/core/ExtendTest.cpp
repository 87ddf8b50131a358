/*
 * Checks the digest, Base64, DES and JSON helpers of Extend against fixed expected values. The
 * encryption rows go both ways: a text is encrypted and compared with a known Base64 string, that
 * string is decrypted again, and the URL-escaped form makes the same round trip. The other tests
 * pin what a caller gets when there is no usable result, which for decryption and parsing is an
 * empty optional.
 */
#include <gtest/gtest.h>

#include "aggregation/core/Extend.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"

using aggregation::Extend;

namespace {

TEST(ExtendTest, Md5AndBase64OfText) {
  struct Case {
    // A std::string because one row carries a NUL: built with length 4 it keeps all of ab\0c, and
    // Base64 turns the four bytes into eight characters.
    std::string text;
    const char* md5;
    const char* base64;
  };
  const Case cases[] = {
      {"", "", ""},  // not the digest of no bytes
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "YWJj"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07", "5Lit5paH"},
      {std::string("ab\0c", 4), "187ef4436122d1cc2f40dc2b92f0eba0", "YWIAYw=="},  // MD5 stops at the NUL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Extend::md5Stringg(c.text), c.md5);
    EXPECT_EQ(Extend::base64Stringg(c.text), c.base64);
  }
  EXPECT_EQ(Extend::stringFromBase64Stringg("YWJj"), "");
}

// Vectors made with `openssl enc -des-ecb -K <key hex>` (PKCS#7 padding).
TEST(ExtendTest, DesWithATextKeyMatchesOpenssl) {
  struct Case {
    const char* text;
    std::string key;
    // Padding sets the length: hello grows from 5 to 8 bytes and gives 12 characters, while
    // pay_data already fills its block, grows to 16 bytes and gives 24.
    const char* base64;
  };
  const Case cases[] = {
      {"hello", "qelbarvix", "OEiYTIRsJdw="},  // key cut to "qelbarvi"
      {"hello", "qelbarvi", "OEiYTIRsJdw="},
      {"hello", std::string("qelbarvi\0x", 10), "OEiYTIRsJdw="},
      {"pay_data", "qelbarvix", "2xIadpEzsAWxLIRWpzaQhA=="},  // a whole block of padding
      {"hello", "test", "lfaJnK1OAsc="},                      // padded with zero bytes
      {"", "test", "l4Sln+nh4Cs="},
      {"f", "qelbarvix", "oL+8z4BHFhc="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.key);
    EXPECT_EQ(Extend::base64FromDES128Encrypt(c.text, c.key), c.base64);
    EXPECT_EQ(Extend::DES128DecryptBase64StrWithKey(c.base64, c.key), c.text);
    std::string escaped = Extend::urlEncodeFromBase64StrOfDES128Encryptt(c.text, c.key);
    // Two of the ciphertexts contain a plus, which form decoding would read as a space.
    EXPECT_EQ(escaped.find('+'), std::string::npos);
    EXPECT_EQ(Extend::urlDecodeFromBase64StrOfDes128Decryptt(escaped, c.key), c.text);
  }
  EXPECT_EQ(Extend::urlEncodeFromBase64StrOfDES128Encryptt("f", "qelbarvix"), "oL%2B8z4BHFhc=");
}

TEST(ExtendTest, DecryptionFailuresGiveNoValue) {
  std::optional<platform::Bytes> sealed = Extend::des128Encryptt(platform::toBytes("secret text"), "key1");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(Extend::des128Decryptt(*sealed, "key1"), platform::toBytes("secret text"));
  EXPECT_EQ(Extend::des128Decryptt(*sealed, "key2"), std::nullopt);  // the padding does not check out
  // The 11 bytes of text were sealed as 16; with 15 left, the input is no longer a whole number of
  // 8-byte blocks.
  platform::Bytes cut(sealed->begin(), sealed->end() - 1);
  EXPECT_EQ(Extend::des128Decryptt(cut, "key1"), std::nullopt);
  EXPECT_EQ(Extend::des128Decryptt({}, "key1"), std::nullopt);
  EXPECT_EQ(Extend::DES128DecryptBase64StrWithKey("not base64!", "key1"), std::nullopt);
  // The decryptions read their key as ASCII only; encryption takes UTF-8.
  ASSERT_TRUE(Extend::des128Encryptt(platform::toBytes("x"), "clé"));
  EXPECT_EQ(Extend::des128Decryptt(*Extend::des128Encryptt(platform::toBytes("x"), "clé"), "clé"), std::nullopt);
  // Decrypted bytes that are not UTF-8 give no text.
  std::optional<platform::Bytes> binary = Extend::des128Encryptt({0xff, 0xfe}, "key1");
  // The padding of these two bytes is intact, so the missing value below comes from the step that
  // turns bytes into text.
  ASSERT_TRUE(binary);
  EXPECT_EQ(Extend::DES128DecryptBase64StrWithKey(platform::base64Encode(*binary), "key1"), std::nullopt);
}

TEST(ExtendTest, JsonOfTheExpectedKindOnly) {
  platform::LogCapture capture;
  EXPECT_EQ(Extend::dictionaryFromJsonData(platform::toBytes(R"({"a":[1,"x"]})")),
            platform::Value({{"a", platform::Value::array({1, "x"})}}));
  EXPECT_EQ(Extend::arrayFromJsonData(platform::toBytes("[1,2]")), platform::Value::array({1, 2}));
  EXPECT_EQ(Extend::dictionaryFromJsonData(platform::toBytes("[1,2]")), std::nullopt);
  EXPECT_EQ(Extend::arrayFromJsonData(platform::toBytes("{}")), std::nullopt);
  // Valid JSON of the other kind is refused without a log line. This has to be checked before the
  // malformed inputs below, which do log.
  EXPECT_FALSE(capture.contains("#ANALYZE#"));
  EXPECT_EQ(Extend::dictionaryFromJsonData(platform::toBytes("{\"a\":")), std::nullopt);
  EXPECT_EQ(Extend::dictionaryFromJsonData({}), std::nullopt);
  EXPECT_TRUE(capture.contains("json解析错误：NSJSONSerialization #ANALYZE# fail"));

  // The keys are given out of order to show that the output is sorted.
  platform::Value dict{{"b", "x/y"}, {"a", 1}};
  EXPECT_EQ(Extend::jsonString(dict), R"({"a":1,"b":"x/y"})");
  EXPECT_EQ(Extend::jsonData(dict), platform::toBytes(Extend::jsonString(dict)));
}

}  // namespace
