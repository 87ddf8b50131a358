#include "platform/foundation/Base64.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Base64, PublishedVectorsInEveryVariant) {
  // RFC 4648 section 10.
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (auto [plain, encoded] : vectors) {
    EXPECT_EQ(base64Encode(std::string_view(plain)), encoded);
    EXPECT_EQ(base64Decode(encoded), toBytes(plain));
  }
  Bytes high = {0xfb, 0xff, 0xbf};
  EXPECT_EQ(base64Encode(high), "+/+/");
  EXPECT_EQ(base64Encode(high, {.variant = Base64Variant::WebSafe}), "-_-_");
  EXPECT_EQ(base64Decode("-_-_", Base64Variant::WebSafe), high);
  EXPECT_EQ(base64Encode(std::string_view("f"), {.padded = false}), "Zg");
  EXPECT_EQ(base64Decode("Zg"), toBytes("f"));
}

TEST(Base64, LineBreaksEvery64Characters) {
  Bytes data(100, 0x41);  // 136 characters: breaks after 64 and 128
  std::string text = base64Encode(data, {.lineBreaks64 = true});
  EXPECT_EQ(text.size(), 140u);
  EXPECT_EQ(text.substr(64, 2), "\r\n");
  EXPECT_EQ(text.substr(130, 2), "\r\n");
  EXPECT_EQ(base64Decode(text), data);
  // A text of exactly one line has no trailing break.
  EXPECT_EQ(base64Encode(Bytes(48, 1), {.lineBreaks64 = true}).size(), 64u);
}

TEST(Base64, MalformedInputIsRejected) {
  for (const char* bad : {"Z", "Zg=a", "Z===", "Zm9v!", "Zg==="}) EXPECT_FALSE(base64Decode(bad)) << bad;
  EXPECT_FALSE(base64Decode("-_", Base64Variant::Standard));
}
