/*
 * Pins the text, digest, sealing, packing and JSON helpers to exact outputs, since stored and
 * transmitted data depend on them byte for byte. Sealing is AES followed by Base64; log packing is
 * gzip, a four-letter prefix and web-safe Base64. Both are taken apart layer by layer as well as
 * compared whole. Input that a sealing, packing or JSON helper refuses comes back as an empty
 * optional, which the tables of refused cases rely on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "device/VAZezUzedivarIRE/Sources/ASSCommonUtils.h"
#include "device/VAZezUzedivarIRE/Sources/ASSJsonWrapper.h"
#include "device/VAZezUzedivarIRE/Sources/ASSModuleAES.h"
#include "platform/foundation/Base64.h"
#include "platform/security/Gzip.h"

using namespace device;

namespace {

using platform::Bytes;
using platform::Value;
using Utils = ASSCommonUtils;

// Text that does not parse becomes an empty Value, so a slip in a test's JSON shows up as a failed
// comparison and not as an error here.
Value jsonOf(std::string_view text) { return Value::fromJSON(text).valueOr(Value()); }

// Only spaces count as blank; a tab or a newline is content. A Value that holds no text, such as
// the number 12, counts as blank too.
TEST(ASSCommonUtils, BlankText) {
  struct Case {
    std::optional<std::string> text;
    bool blank;
  } cases[] = {{std::nullopt, true}, {"", true}, {"   ", true}, {"\t", false}, {"\n", false}, {" a ", false}};
  for (const auto& c : cases) EXPECT_EQ(Utils::isBlankString(c.text), c.blank) << c.text.value_or("(none)");
  EXPECT_TRUE(Utils::isBlankString(Value()));
  EXPECT_TRUE(Utils::isBlankString(Value(12)));
  EXPECT_TRUE(Utils::isBlankString(Value("  ")));
  EXPECT_FALSE(Utils::isBlankString(Value("x")));
}

// Only a text value is returned. A number, a null, a missing key and a container that is no
// dictionary all lead to the default.
TEST(ASSCommonUtils, TolerantReads) {
  Value dict = jsonOf(R"({"text": "t", "number": 5, "null": null})");
  EXPECT_EQ(Utils::getValueFromDictionary(dict, "text", "d"), Value("t"));
  for (const char* key : {"number", "null", "missing"})
    EXPECT_EQ(Utils::getValueFromDictionary(dict, key, "d"), Value("d"));
  EXPECT_EQ(Utils::getValueFromDictionary(Value("not a dictionary"), "text", ""), Value(""));
  EXPECT_EQ(Utils::getValueFromProperty(std::nullopt), "");
  EXPECT_EQ(Utils::getValueFromProperty("p"), "p");
}

// Every pair ends in "&", the last one included, and values go in unescaped, so "a=b&c" cannot be
// told from further pairs. Ignoring case puts "b" between "A" and "C", where byte order would put
// it last.
TEST(ASSCommonUtils, SortedTextOrdersKeysWithoutRegardToCase) {
  EXPECT_EQ(Utils::stringFromSortedDictionary(jsonOf(R"({"IC1": "y", "IA1": "x"})")), "IA1=x&IC1=y&");
  EXPECT_EQ(Utils::stringFromSortedDictionary(jsonOf(R"({"b": 1, "A": "a=b&c", "C": 2.5})")), "A=a=b&c&b=1&C=2.5&");
  EXPECT_EQ(Utils::stringFromSortedDictionary(Value::dictionary()), "");
  EXPECT_EQ(Utils::stringFromSortedDictionary(Value()), "");
  EXPECT_TRUE(Utils::caseInsensitiveLess("ASSErrorLog20261208.log", "assErrorLog20261209.log"));
  // Digits compare as characters, not as numbers: "1" precedes "2", so ID19 comes before ID2. A
  // text that is the beginning of another sorts first.
  EXPECT_TRUE(Utils::caseInsensitiveLess("ID19", "ID2"));
  EXPECT_TRUE(Utils::caseInsensitiveLess("ID1", "ID10"));
}

TEST(ASSCommonUtils, DigestsAgainstKnownValues) {
  EXPECT_EQ(Utils::sha1FromString("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // The digest stops at the first zero byte: of these seven bytes only "abc" is hashed.
  EXPECT_EQ(Utils::sha1FromString(std::string("abc\0def", 7)), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Utils::sha1FromString(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Utils::md5FromString("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Utils::md5FromString(std::nullopt), std::nullopt);
}

// The module key is pinned: values sealed by earlier runs (and the older items other
// installs leave) open only with the same 16 bytes.
TEST(ASSCommonUtils, SealingUsesThePinnedModuleKey) {
  EXPECT_EQ(ASSModuleAESKey(kASSModuleKeyString), platform::toBytes("Kd7)vR(pT42<>mwq"));
  // A shorter key is filled up with zero bytes to 16, here five letters and eleven zeros.
  EXPECT_EQ(ASSModuleAESKey("short"), (Bytes{'s', 'h', 'o', 'r', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // A fixed expectation works because sealing the same text gives the same result each time. The
  // five bytes fill one 16-byte block, which makes 24 Base64 characters.
  EXPECT_EQ(Utils::encryptWithAESandBASE64("hello"), "cUmSA1IktB3Ka5U/euYsFw==");
  EXPECT_EQ(Utils::decryptStringWithBASE64andAES("cUmSA1IktB3Ka5U/euYsFw=="), "hello");
  // The store file's form: web-safe Base64 of the same sealing.
  auto store = platform::base64Decode("qwb0QnJHGkWdQKbgcoS_ZL1fsgYrrACqvAYoa0VUYSY=", platform::Base64Variant::WebSafe);
  ASSERT_TRUE(store);
  // The 19 bytes of JSON take two blocks, so 32 bytes are decoded from the 44 characters above.
  EXPECT_EQ(ASSModuleAESDecrypt(*store, kASSModuleKeyString), platform::toBytes(R"({"sdidc":"ABC-123"})"));
}

TEST(ASSCommonUtils, SealingRoundTripsAndRefusesWhatDoesNotOpen) {
  // One byte, exactly one block, and multi-byte text longer than a block.
  for (std::string text : {"a", "0123456789abcdef", "中文 and more text than one block"}) {
    auto sealed = Utils::encryptWithAESandBASE64(text);
    ASSERT_TRUE(sealed);
    auto raw = platform::base64Decode(*sealed);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(!raw->empty() && raw->size() % 16 == 0) << text;
    EXPECT_EQ(Utils::decryptStringWithBASE64andAES(*sealed), text);
  }
  // Empty text stays empty when sealed, but the refused rows show that it does not open again, so
  // it is the one text that does not round-trip.
  EXPECT_EQ(Utils::encryptWithAESandBASE64(""), "");
  struct Case {
    const char* name;
    std::string text;
  } refused[] = {
      {"not Base64", "not base64!"},
      {"a sealed empty text", ""},
      {"not whole blocks", platform::base64Encode(std::string_view("12345"))},
      {"bad padding", platform::base64Encode(Bytes(16, 0))},
  };
  // The rows fail at successive layers: decoding the Base64, then the length, where 5 bytes are no
  // whole block, then the padding after decryption.
  for (const auto& c : refused) EXPECT_EQ(Utils::decryptStringWithBASE64andAES(c.text), std::nullopt) << c.name;
  EXPECT_EQ(ASSModuleAESEncrypt(platform::toBytes("x"), ""), std::nullopt);
  // At this level empty data opens to empty bytes, unlike in the text helper above, which refuses
  // it.
  EXPECT_EQ(ASSModuleAESDecrypt({}, kASSModuleKeyString), Bytes{});
}

TEST(ASSCommonUtils, LogPackingIsGzipBehindAPrefixInWebSafeBase64) {
  std::string text = "20261209,error,tid,ovdid,com.corv.test;";
  auto packed = Utils::gzipAndBase64String(text);
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->find_first_of("+/"), std::string::npos);
  auto bytes = platform::base64Decode(*packed, platform::Base64Variant::WebSafe);
  // Four bytes of prefix and the two that open a gzip stream must be there before they are read
  // below.
  ASSERT_TRUE(bytes && bytes->size() > 6);
  EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "gzip");
  EXPECT_EQ((*bytes)[4], 0x1F);
  EXPECT_EQ((*bytes)[5], 0x8B);
  // The prefix is no part of the gzip stream, so inflating has to start at byte 4.
  auto inflated = platform::Gzip::inflate(platform::ByteView(bytes->data() + 4, bytes->size() - 4));
  ASSERT_TRUE(inflated);
  EXPECT_EQ(platform::toString(*inflated), text);

  EXPECT_EQ(Utils::gzipAndBase64String(""), std::nullopt);
  EXPECT_EQ(Utils::gzipData({}), std::nullopt);
  EXPECT_EQ(Utils::formatDataForServer(std::nullopt), std::nullopt);
  // The prefix goes in front of whatever bytes are given; the single byte 1 is not gzip and is
  // accepted all the same.
  EXPECT_EQ(Utils::formatDataForServer(Bytes{1}), (Bytes{'g', 'z', 'i', 'p', 1}));
  EXPECT_EQ(Utils::encodeBase64Data(Bytes{}), std::nullopt);
  // FB FF splits into the six-bit values 62, 63 and 60. The first two are where the alphabets
  // differ, giving "-_8" here and "+/8" in the standard form; both keep the "=" padding.
  EXPECT_EQ(Utils::encodeBase64Data(Bytes{0xFB, 0xFF}), "-_8=");
  EXPECT_EQ(Utils::encodeBase64(Bytes{0xFB, 0xFF}), "+/8=");
}

// Keys come out sorted and a slash is written as "\/", so the output can be compared as text. One
// value that JSON cannot hold, even nested, makes the whole conversion fail instead of being left
// out.
TEST(ASSJsonWrapper, WritesOnlyWhatJsonCanHold) {
  EXPECT_EQ(ASSJsonWrapper::convertToJsonStringWithDictionary(jsonOf(R"({"b": [1, true, null], "a": "x/y"})")),
            R"({"a":"x\/y","b":[1,true,null]})");
  EXPECT_EQ(ASSJsonWrapper::convertToJsonDataWithDictionary(Value::array()), platform::toBytes("[]"));
  struct Case {
    const char* name;
    Value value;
  } refused[] = {
      {"top-level text", Value("x")},
      {"none", Value()},
      {"non-finite number", Value{{"n", Value(std::nan(""))}}},
      {"data", Value{{"d", Value(Bytes{1})}}},
      {"text that is not UTF-8", Value::array({Value(std::string("\xFF"))})},
  };
  for (const auto& c : refused)
    EXPECT_EQ(ASSJsonWrapper::convertToJsonStringWithDictionary(c.value), std::nullopt) << c.name;
}

// A bare number is valid JSON but is refused like broken, empty or missing text, so a caller that
// gets a value can count on a container.
TEST(ASSJsonWrapper, ReadsOnlyAnArrayOrAnObject) {
  EXPECT_EQ(ASSJsonWrapper::convertoDictionaryWithJsonString(R"({"a":1})"), jsonOf(R"({"a":1})"));
  EXPECT_EQ(ASSJsonWrapper::convertoDictionaryWithJsonData(platform::toBytes("[2]")), jsonOf("[2]"));
  for (std::optional<std::string> text : {std::optional<std::string>(), std::optional<std::string>("1"),
                                          std::optional<std::string>("{"), std::optional<std::string>("")})
    EXPECT_EQ(ASSJsonWrapper::convertoDictionaryWithJsonString(text), std::nullopt) << text.value_or("(none)");
}

}  // namespace
