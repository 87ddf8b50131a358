#include <gtest/gtest.h>

#include "device/ovdid/OVDIDBaseUtils.h"
#include "device/ovdid/OVDIDIntUtils.h"
#include "device/ovdid/OVDIDMain.h"
#include "device/ovdid/OVDIDStringUtils.h"
#include "device/ovdid/OVDIDTypeConvert.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Base64.h"
#include "platform/security/crypto.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TextForms.h"

using namespace device;

namespace {

using platform::Bytes;

std::uint32_t readBigEndian(const Bytes& b, std::size_t at) {
  return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

TEST(OVDIDStringUtils, HashCodeFollowsTheStoredRule) {
  struct Case {
    const char* text;
    std::int32_t hash;
  } cases[] = {
      {"abc", 96354},
      {"", 0},
      {"Hello, World!", 1498789909},  // wraps past 32 bits
      {"\xC3\xA9", -61},              // "é": one UTF-16 unit, so only its first byte, read as signed
      {"\xF0\x9F\x98\x80", -593},     // an emoji: two units, two bytes
      {"a\xC3\xA9\xF0\x9F\x98\x80z", 87680086},  // five units over eight bytes: a prefix only
  };
  for (const auto& c : cases) EXPECT_EQ(OVDIDStringUtils::hashCode(c.text), c.hash) << c.text;
  EXPECT_TRUE(OVDIDStringUtils::isEmpty(std::nullopt));
  EXPECT_TRUE(OVDIDStringUtils::isEmpty(std::string()));
  EXPECT_FALSE(OVDIDStringUtils::isEmpty(std::string("x")));
}

TEST(OVDIDIntUtils, BigEndianBytesAndMagnitude) {
  EXPECT_EQ(OVDIDIntUtils::bytes(0x01020304u), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(OVDIDIntUtils::bytes(static_cast<std::uint32_t>(-2)), (Bytes{0xFF, 0xFF, 0xFF, 0xFE}));
  EXPECT_EQ(OVDIDIntUtils::positive(-5), 5u);
  EXPECT_EQ(OVDIDIntUtils::positive(7), 7u);
  EXPECT_EQ(OVDIDIntUtils::positive(INT32_MIN), 2147483648u);
}

TEST(OVDIDTypeConvert, Base64LinesAndPadding) {
  struct Case {
    std::size_t inputSize;
    bool separate;
    std::size_t length;
    const char* tail;  // the padding
    std::size_t lineBreaks;
  } cases[] = {
      {256, true, 354, "==", 5},  // five 64-character lines with CR LF, then 24 characters
      {256, false, 344, "==", 0},
      {48, true, 64, "", 0},      // exactly one line: no CR LF after it
      {49, true, 70, "==", 1},
      {20, true, 28, "=", 0},
      {18, true, 24, "", 0},      // a record: no padding at all
      {1, true, 4, "==", 0},
  };
  for (const auto& c : cases) {
    Bytes input(c.inputSize);
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::size_t reported = 0;
    std::string text = OVDIDTypeConvert::newBase64Encode(input.data(), static_cast<std::uint32_t>(input.size()),
                                                         c.separate, &reported);
    SCOPED_TRACE(c.inputSize);
    EXPECT_EQ(text.size(), c.length);
    EXPECT_EQ(reported, c.length);
    EXPECT_EQ(text.substr(text.find_last_not_of('=') + 1), c.tail);
    std::size_t breaks = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
      EXPECT_EQ(at % 66, 64u);
      ++breaks;
    }
    EXPECT_EQ(breaks, c.lineBreaks);
    EXPECT_EQ(platform::base64Decode(text), input);
  }
  EXPECT_FALSE(OVDIDTypeConvert::NSData2Base64(Bytes{}).has_value());
}

TEST(OVDIDBaseUtils, HmacTextAndRandomTexts) {
  // RFC 2202 style vector: HMAC-SHA1("key", "The quick brown fox jumps over the lazy dog").
  EXPECT_EQ(OVDIDBaseUtils::hmacBase64Value(std::string_view("The quick brown fox jumps over the lazy dog"), "key"),
            "3nybhbi3iqa8ino29wqQcBydtNk=");
  std::string id = OVDIDBaseUtils::uniqueID();
  EXPECT_EQ(id.size(), 24u);
  EXPECT_EQ(id.substr(22), "==");
  EXPECT_EQ(platform::base64Decode(id)->size(), 16u);
  EXPECT_TRUE(corvtest::isUpperUUIDText(OVDIDMain::uniqueGlobalDeviceIdentifier()));
}

TEST(OVDIDRecord, LayoutCheckFieldAndText) {
  corvtest::TestProcess app;
  auto now = static_cast<std::uint32_t>(platform::secondsSince1970(platform::currentClock().now()));
  for (int i = 0; i < 20; ++i) {
    Bytes record = OVDIDMain::generateOvdid();
    ASSERT_EQ(record.size(), 18u);
    EXPECT_EQ(readBigEndian(record, 0), now);  // the virtual clock stands still
    EXPECT_NE(readBigEndian(record, 4), 0xFFFFFFFFu);
    EXPECT_EQ(record[8], 3);
    EXPECT_EQ(record[9], 0);
    // The check field is recomputed here from the key as it stands, so the key is pinned too.
    Bytes key = platform::toBytes("7b2e91c04fa3de5b6c08dm1f3a7e26b0c9d4f15e8a02");
    std::string mac = platform::base64Encode(
        platform::Crypto::hmacSha1(key, platform::ByteView(record.data(), 14)));
    ASSERT_EQ(mac.size(), 28u);
    EXPECT_EQ(static_cast<std::int32_t>(readBigEndian(record, 14)), OVDIDStringUtils::hashCode(mac));
    std::string text = *OVDIDTypeConvert::NSData2Base64(record);
    EXPECT_EQ(text.size(), 24u);
    EXPECT_EQ(text.find('='), std::string::npos);
  }
  // The device hash comes from a fresh identifier each time, so two records differ there.
  Bytes a = OVDIDMain::generateOvdid(), b = OVDIDMain::generateOvdid();
  EXPECT_NE(Bytes(a.begin() + 10, a.begin() + 14), Bytes(b.begin() + 10, b.begin() + 14));
}

}  // namespace
