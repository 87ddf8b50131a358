/*
 * Checks the Base64 encoder and both decoders against fixed text and bytes. Encoding options are
 * tested alone: alphabet, padding, line breaks. Decoding is tested with good and malformed text,
 * and the strict decoder is held against the lenient one, which must accept the same text and
 * yield the same bytes wherever strict does.
 */
#include "platform/foundation/Base64.h"
#include "platform/foundation/Strings.h"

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
  // The bits of fb ff bf split into the six-bit values 62, 63, 62, 63, so each character is one on
  // which the two alphabets differ.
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
  // 136 characters and two breaks of two characters each make 140.
  EXPECT_EQ(text.size(), 140u);
  EXPECT_EQ(text.substr(64, 2), "\r\n");
  // The second break starts at 64 + 2 + 64 = 130, as the first one shifts the text by two.
  EXPECT_EQ(text.substr(130, 2), "\r\n");
  EXPECT_EQ(base64Decode(text), data);
  // A text of exactly one line has no trailing break.
  EXPECT_EQ(base64Encode(Bytes(48, 1), {.lineBreaks64 = true}).size(), 64u);
}

TEST(Base64, MalformedInputIsRejected) {
  // A lone Z carries six bits, too few for a byte; the others put data after padding, pad too much
  // or use a foreign character.
  for (const char* bad : {"Z", "Zg=a", "Z===", "Zm9v!", "Zg==="}) EXPECT_FALSE(base64Decode(bad)) << bad;
  EXPECT_FALSE(base64Decode("-_", Base64Variant::Standard));
}

TEST(Base64, StrictDecoderRefusesLineBreaksAndBlanksTheLenientOneSkips) {
  struct Case {
    std::string_view text;
    bool strictOk;
  } cases[] = {
      {"Zm9vYmFy", true},
      {"Zm9vYg==", true},
      {"Zm9vYg", true},
      {"", true},
      {"Zm9v\r\nYmFy", false},
      {"Zm9vYmFy\n", false},
      {"\rZm9vYmFy", false},
      {"Zm9v YmFy", false},
      {"Zm9vYg=\n=", false},
      {"Zm9v\tYg==", false},
  };
  for (const Case& c : cases) {
    auto lenient = base64Decode(c.text);
    // Every row must pass here, so strictOk marks a difference between the decoders and not bad
    // text.
    ASSERT_TRUE(lenient) << c.text;
    auto strict = base64DecodeStrict(c.text);
    EXPECT_EQ(strict.has_value(), c.strictOk) << c.text;
    if (strict) {
      EXPECT_EQ(*strict, *lenient) << c.text;
    }
  }
  // What the lenient decoder refuses, the strict one refuses too.
  for (const char* bad : {"Z", "Zg=a", "Zm9v!", "Zg==="}) EXPECT_FALSE(base64DecodeStrict(bad)) << bad;
  EXPECT_EQ(base64DecodeStrict("-_-_", Base64Variant::WebSafe), (Bytes{0xfb, 0xff, 0xbf}));
  // A long encoded text with its 64-character line breaks: only the lenient decoder reads it.
  std::string lines = base64Encode(Bytes(100, 7), {.lineBreaks64 = true});
  EXPECT_FALSE(base64DecodeStrict(lines));
  EXPECT_EQ(base64DecodeStrict(replacingAll(lines, "\r\n", "")), Bytes(100, 7));
}
