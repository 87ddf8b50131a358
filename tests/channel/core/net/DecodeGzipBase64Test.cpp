/*
 * Checks the client's codec against the reference coder in CodecTestSupport, which was written
 * separately, so an error shared by the client's two directions would still show. Requests are
 * coded by the client and read by the reference, and replies take the opposite path. The fixture
 * installs the key table before any coding; the tests of the table itself run without the fixture.
 * The failure tests also check the log, which tells JSON errors from errors in the layers before
 * it.
 */
#include "channel/core/net/DecodeGzipBase64.h"

#include <gtest/gtest.h>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/security/Gzip.h"
#include "tests/channel/core/net/CodecTestSupport.h"

using channel::DecodeGzipBase64;
using platform::Value;

namespace {

class DecodeGzipBase64Test : public ::testing::Test {
 protected:
  void SetUp() override { chtest::installCodecKeys(app); }
  corvtest::TestProcess app;
};

// Unpacks a coded body into its numbers, one for each Base64 character, so a test can check each
// shift by position.
std::vector<std::string> numbersOf(const platform::Bytes& body) {
  return platform::componentsSeparatedByString(chtest::referenceNumbers(body), "_");
}

// A dictionary whose compact JSON is longer than 48 bytes has several Base64 lines.
Value longDictionary() {
  return Value{{"a", "player_0001"}, {"b", "密码与账号"}, {"c", "https://pay.vorlix.example/cb?x=1&y=2"},
               {"d", 1700000000}, {"e", Value::array({1, "two", Value::null(), true})}};
}

TEST_F(DecodeGzipBase64Test, AnEmptyDictionaryIsFourShiftedBase64Characters) {
  auto body = DecodeGzipBase64::codingJSON(Value::dictionary());
  ASSERT_TRUE(body);
  const auto& keys = chtest::referenceKeys();
  std::vector<std::string> numbers = numbersOf(*body);
  ASSERT_EQ(numbers.size(), 4u);  // four numbers, three underscores
  std::string base64 = "e30=";   // "{}"
  // Each number is the character's code plus the key at the same position, for example 101 for "e"
  // plus the first key.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(numbers[i], std::to_string(base64[i] + keys[i])) << i;
}

TEST_F(DecodeGzipBase64Test, LineBreaksAreShiftedAndCountedAndTheKeyIndexWrapsAt64) {
  Value params = longDictionary();
  auto body = DecodeGzipBase64::codingJSON(params);
  ASSERT_TRUE(body);
  const auto& keys = chtest::referenceKeys();
  // The client breaks its Base64 after 64 characters, that is after 48 bytes of JSON. The expected
  // text has to use the same breaks and the same slash escaping, or the positions would not match.
  std::string base64 = platform::base64Encode(params.toJSON({.escapeSlashes = true}), {.lineBreaks64 = true});
  // Two full lines with one break between them take 64 + 2 + 64 = 130 characters, so a longer text
  // has a second break too.
  ASSERT_GT(base64.size(), 130u);
  ASSERT_EQ(base64.substr(64, 2), "\r\n");
  std::vector<std::string> numbers = numbersOf(*body);
  // Equal lengths show that CR and LF were coded as characters of their own and not dropped.
  ASSERT_EQ(numbers.size(), base64.size());
  for (std::size_t i = 0; i < base64.size(); ++i)
    ASSERT_EQ(numbers[i], std::to_string(static_cast<unsigned char>(base64[i]) + keys[i % 64])) << i;
  // The CR is character 64 and takes entry 0 again; the LF takes entry 1.
  EXPECT_EQ(numbers[64], std::to_string('\r' + keys[0]));
  EXPECT_EQ(numbers[65], std::to_string('\n' + keys[1]));
  // Some entries lie above 255, so the shift is wider than a byte.
  EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](char16_t k) { return k > 255; }));
  EXPECT_EQ(Value::fromJSON(chtest::referenceDecode(*body)).valueOr({}), params);
}

TEST_F(DecodeGzipBase64Test, RoundTripsThroughTheServersForm) {
  std::string big;
  // About 20 KB of mixed ASCII and Chinese text, enough for the key index to wrap hundreds of
  // times.
  for (int i = 0; i < 2000; ++i) big += "第" + std::to_string(i) + "项/";
  const Value cases[] = {
      Value::dictionary(),
      Value{{"z", 1}, {"x", "登录成功"}, {"sid", "abc"}},
      Value{{"code", "1"}, {"msg", ""}, {"data", Value{{"content", "公告\n第二行"}, {"status", 1}, {"id", 7}}}},
      Value::array({Value{{"a", 1.5}}, Value{{"b", false}}}),
      Value{{"big", big}, {"nested", Value{{"deep", Value::array({Value::null(), -3})}}}},
  };
  for (const Value& reply : cases) {
    SCOPED_TRACE(reply.toJSON());
    EXPECT_EQ(DecodeGzipBase64::decodingJSON(chtest::referenceReply(reply.toJSON())), reply);
    // Requests must be dictionaries, so the array case is tested as a reply and goes no further.
    if (!reply.isDictionary()) continue;
    auto body = DecodeGzipBase64::codingJSON(reply);
    ASSERT_TRUE(body);
    EXPECT_EQ(Value::fromJSON(chtest::referenceDecode(*body)).valueOr({}), reply);
  }
}

TEST_F(DecodeGzipBase64Test, MalformedRepliesGiveNoObject) {
  auto gz = [](std::string_view text) { return platform::Gzip::compress(text).valueOr({}); };
  // The tests below damage a known good text, taken from a real reply by gunzipping it and
  // removing the frame.
  std::string good = platform::toString(*platform::Gzip::inflate(chtest::referenceReply(R"({"z":1})")));
  std::string goodNumbers = good.substr(1, good.size() - 2);
  const auto& keys = chtest::referenceKeys();
  // Gives the number a character would have at position i, for building streams by hand.
  auto shifted = [&](char c, std::size_t i) { return std::to_string(static_cast<unsigned char>(c) + keys[i % 64]); };
  // The flag separates two kinds of failure. Errors in gzip, frame, numbers or Base64 end
  // silently, while text that reaches the JSON parser and is refused there is logged. The
  // hand-made stream with a line break would read "e30=", an empty object, if the break were
  // skipped; the client must refuse it although the reference decoder allows it. The cut stream
  // has lost six of the eight bytes of the gzip trailer, so its data is complete but cannot be
  // verified.
  struct Case {
    const char* name;
    platform::Bytes reply;
    bool logsJSON = false;
  } cases[] = {
      {"not gzip: an HTML error page", platform::toBytes("<html><body>502 Bad Gateway</body></html>")},
      {"empty reply", {}},
      {"gzip of nothing", gz("")},
      {"one character", gz("x")},
      {"nothing between the frame", gz("xy")},
      {"a number with letters", gz("x" + goodNumbers + "_7ay")},
      {"an empty number", gz("x" + goodNumbers + "__y")},
      {"a negative number", gz("x-" + goodNumbers + "y")},
      {"a shift outside ASCII", gz("x" + std::to_string(0x4E00 + keys[0]) + "y")},
      {"Base64 with a line break",
       gz("x" + shifted('e', 0) + "_" + shifted('3', 1) + "_" + shifted('\r', 2) + "_" + shifted('\n', 3) + "_" +
          shifted('0', 4) + "_" + shifted('=', 5) + "y")},
      {"a cut gzip stream", [&] { auto b = chtest::referenceReply(R"({"z":1})"); b.resize(b.size() - 6); return b; }()},
      {"Base64 of text that is not JSON", chtest::referenceReply("z=1&x=ok"), true},
      {"JSON that is not an object or array", chtest::referenceReply("1"), true},
      {"Base64 of bytes that are not UTF-8", chtest::referenceReply("{\"x\":\"\xff\"}"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::LogCapture log;
    EXPECT_TRUE(DecodeGzipBase64::decodingJSON(c.reply).isNone());
    EXPECT_EQ(log.contains("JSON序列化失败----"), c.logsJSON);
  }
}

TEST_F(DecodeGzipBase64Test, ReadsAnyFrameCharactersAndAZlibStream) {
  std::string good = platform::toString(*platform::Gzip::inflate(chtest::referenceReply(R"({"z":1})")));
  std::string numbers = good.substr(1, good.size() - 2);
  // The same framed text in a zlib wrapper must decode too, so the reader has to recognise both
  // formats.
  auto zlib = platform::Gzip::compress(good, platform::Gzip::Format::Zlib);
  ASSERT_TRUE(zlib);
  EXPECT_EQ(DecodeGzipBase64::decodingJSON(*zlib), (Value{{"z", 1}}));
  // These frame characters take three and two bytes in UTF-8, so the frame must be removed by
  // character and not by byte, and its content is not checked.
  auto framed = platform::Gzip::compress("天" + numbers + "é");
  ASSERT_TRUE(framed);
  EXPECT_EQ(DecodeGzipBase64::decodingJSON(*framed), (Value{{"z", 1}}));
}

TEST_F(DecodeGzipBase64Test, ADictionaryTheJSONWriterRefusesGivesNoBody) {
  // Each value fails for a different reason: text and an array are not dictionaries, raw bytes and
  // infinity have no JSON form, and a lone C3 byte is incomplete UTF-8. All must give no body and
  // the same log line.
  const Value cases[] = {
      Value("not a dictionary"),
      Value::array({1}),
      Value{{"a", platform::Bytes{1, 2}}},
      Value{{"a", Value{{"b", std::numeric_limits<double>::infinity()}}}},
      Value{{"a", std::string("\xc3", 1)}},
  };
  for (const Value& params : cases) {
    SCOPED_TRACE(params.description());
    platform::LogCapture log;
    EXPECT_FALSE(DecodeGzipBase64::codingJSON(params));
    EXPECT_TRUE(log.contains("JSON序列化失败----"));
  }
}

TEST(DecodeGzipBase64KeysTest, TheKeyTableMustBe64SingleCharacters) {
  // Builds a list of n entries in which the one at index 5 is under test and the others are a
  // plain "k".
  auto list = [](std::size_t n, std::string entry) {
    Value v = Value::array();
    for (std::size_t i = 0; i < n; ++i) v.push(i == 5 ? Value(entry) : Value("k"));
    return v;
  };
  EXPECT_TRUE(DecodeGzipBase64::keyTableFromList(list(64, "天")));
  EXPECT_EQ((*DecodeGzipBase64::keyTableFromList(list(64, "天")))[5], u'天');
  // An entry must be a string of exactly one UTF-16 unit. The emoji looks like one character but
  // needs a surrogate pair, and numbers are refused even when there are 64 of them.
  const Value refused[] = {list(63, "k"), list(65, "k"), list(64, "ab"), list(64, ""), list(64, "😀"),
                           [] { Value v = Value::array(); for (int i = 0; i < 64; ++i) v.push(i); return v; }(),
                           Value("k")};
  for (const Value& v : refused) {
    // The reason is an optional output; a refusal must fill it.
    std::string why;
    EXPECT_FALSE(DecodeGzipBase64::keyTableFromList(v, &why)) << v.description();
    EXPECT_FALSE(why.empty());
  }
  // The text is split into UTF-16 units, so these three characters give four: the emoji counts
  // twice.
  EXPECT_EQ(DecodeGzipBase64::getArrayFromStr("a天😀"), std::u16string(u"a天😀"));
  EXPECT_TRUE(DecodeGzipBase64::getArrayFromStr("\xff").empty());
}

TEST(DecodeGzipBase64KeysTest, WithoutAKeyTableNothingIsCodedOrDecoded) {
  corvtest::TestProcess app;  // a bundle without the table
  platform::LogCapture log;
  EXPECT_FALSE(DecodeGzipBase64::codingJSON(Value::dictionary()));
  // The reply itself is well formed, since the reference coder has its own copy of the keys; the
  // missing table alone makes decoding fail.
  EXPECT_TRUE(DecodeGzipBase64::decodingJSON(chtest::referenceReply("{}")).isNone());
  EXPECT_TRUE(log.contains("WCCodecKeys.plist is missing"));
}

}  // namespace
