/*
 * Builds reply bodies by hand, framed or as plain JSON, and checks which part of each one the
 * opener picks, what it returns and which errors it reports. The helpers stack up: field writes a
 * length, sealedWith compresses and encrypts an answer, framed joins the parts, and open runs the
 * opener with real Triple DES decryption and an error collector. The zip type links the two tests:
 * the first derives it from the reply headers, the second passes it in, with 0 for plain JSON and
 * 1 or 2 for a framed body.
 */
#include "orvipay/cashier/APayReplyOpener.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/security/Gzip.h"
#include "platform/security/crypto.h"

using namespace orvipay;

namespace {

using platform::Value;
using Source = APayReplyOpener::Opened::Source;
namespace Crypto = platform::Crypto;

// Triple DES with three keys takes 24 bytes, and both keys here are exactly that long, so the
// wrong one fails on the data and not on its length.
constexpr const char* kKey = "0123456789abcdefghijklmn";
constexpr const char* kOtherKey = "nmlkjihgfedcba9876543210";

// Pads to five digits, so 16 becomes "00016". A number above 99999 would take six digits and shift
// everything after it.
std::string field(std::size_t n) {
  char text[24];
  std::snprintf(text, sizeof text, "%05zu", n);
  return text;
}

// Compression comes before encryption, so opening has to decrypt first and then unzip.
std::string sealedWith(const std::string& plain, const char* key, bool gzip) {
  std::string part = gzip ? platform::toString(*platform::Gzip::compress(plain)) : plain;
  return platform::toString(*Crypto::encrypt(Crypto::Cipher::TripleDES, std::string_view(key), part));
}

// An empty sealed part drops its length field too, which is why the case with a zero sealed length
// appends "00000" itself.
std::string framed(const std::string& protocol, const std::string& sealed = {}) {
  std::string body = field(protocol.size()) + protocol;
  if (!sealed.empty()) body += field(sealed.size()) + sealed;
  return body;
}

APayReplyOpener::Opened open(const std::string& body, int zipType, std::vector<std::string>* errors = nullptr) {
  return APayReplyOpener::processRepData(
      body, zipType, kKey,
      [](platform::ByteView data, std::string_view key) {
        return Crypto::decrypt(Crypto::Cipher::TripleDES, key, data).value();
      },
      [errors](const std::string& message) {
        if (errors) errors->push_back(message);
      });
}

TEST(APayReplyOpenerTest, ZipTypeFromTheReplyHeader) {
  // The header name matches in any letter case. "true" and "1" give 2, "false" and an empty value
  // give 1, and 0 means that the header is absent or the headers are not a dictionary.
  const std::vector<std::pair<Value, int>> cases = {
      {Value::dictionary(), 0},
      {Value{{"osp-gzip", "true"}}, 2},
      {Value{{"Osp-Gzip", "false"}}, 1},
      {Value{{"OSP-GZIP", "1"}, {"Content-Type", "text/plain"}}, 2},
      {Value{{"Osp-Gzip", ""}}, 1},
      {Value("osp-gzip"), 0},
  };
  for (const auto& [headers, zipType] : cases)
    EXPECT_EQ(APayReplyOpener::getZipTypeFromHeader(headers), zipType) << headers.description();
}

TEST(APayReplyOpenerTest, EveryFramingCase) {
  const std::string protocol = R"({"data":{"a":1}})";
  const std::string keyProtocol = R"({"data":{"params":{"public_key":"MIGf"}}})";
  const std::string answer = R"j({"form":{"onload":{"name":"js://exit()"}}})j";
  const Value answerValue = *Value::fromJSON(answer);
  const Value protocolValue = *Value::fromJSON(protocol);
  const Value keyValue{{"public_key", "MIGf"}};
  struct Case {
    const char* name;
    std::string body;
    int zipType;
    Source source;
    Value result;
    std::vector<std::string> errors;
  };
  // A faulty sealed length falls back to the protocol object without an error, while a well-framed
  // sealed part that cannot be opened gives Nothing and no fallback. In the unsealed answer, 42
  // bytes plus 7 make 49, which is no multiple of the 8-byte DES block, so decryption fails. The
  // plain answer under zip type 2 decrypts well and fails one step later, at unzipping.
  const std::vector<Case> cases = {
      {"empty body", "", 2, Source::Nothing, Value(), {}},
      {"plain JSON reply", R"({"data":{"params":{"x":"1"}}})", 0, Source::Answer, Value{{"x", "1"}}, {}},
      {"plain JSON key reply", keyProtocol, 0, Source::PublicKey, keyValue, {}},
      {"plain JSON key of another type", R"({"data":{"params":{"public_key":7}}})", 0, Source::Answer,
       Value{{"public_key", 7}}, {}},
      {"plain JSON without params", R"({"data":{}})", 0, Source::Nothing, Value(), {}},
      {"plain JSON params not an object", R"({"data":{"params":[1]}})", 0, Source::Nothing, Value(), {}},
      {"not JSON", "<html>", 0, Source::Nothing, Value(), {}},
      {"sealed, plain", framed(protocol, sealedWith(answer, kKey, false)), 1, Source::Answer, answerValue, {}},
      {"sealed, gzip", framed(protocol, sealedWith(answer, kKey, true)), 2, Source::Answer, answerValue, {}},
      {"key in the protocol part wins", framed(keyProtocol, sealedWith(answer, kKey, true)), 2, Source::PublicKey,
       keyValue, {}},
      {"protocol part alone", framed(protocol), 1, Source::Protocol, protocolValue, {}},
      {"length 12 and nothing more", field(12) + R"({"data":{}} )", 2, Source::Protocol, *Value::fromJSON("{\"data\":{}}"),
       {}},
      {"shorter than a length field", "0001", 1, Source::Nothing, Value(), {}},
      {"zero protocol length", "00000" + protocol, 1, Source::Nothing, Value(), {}},
      {"non-digit protocol length", "x0016" + protocol, 1, Source::Nothing, Value(), {}},
      {"protocol cut short", field(protocol.size() + 10) + protocol, 1, Source::Nothing, Value(), {}},
      {"protocol not an object, no sealed part", framed("[1,2]"), 1, Source::Nothing, Value(), {}},
      {"zero sealed length", framed(protocol) + "00000" + sealedWith(answer, kKey, true), 2, Source::Protocol,
       protocolValue, {}},
      {"non-digit sealed length", framed(protocol) + "0x024" + sealedWith(answer, kKey, true), 2, Source::Protocol,
       protocolValue, {}},
      {"sealed part cut short", framed(protocol) + field(200) + sealedWith(answer, kKey, true), 2, Source::Protocol,
       protocolValue, {}},
      // Under a wrong key the padding may still read as valid; either track will do.
      {"sealed under another key", framed(protocol, sealedWith(answer, kOtherKey, true)), 2, Source::Nothing, Value(),
       {"*"}},
      {"said gzip but plain", framed(protocol, sealedWith(answer, kKey, false)), 2, Source::Nothing, Value(),
       {"deCryptGzip(unzip err)"}},
      {"unsealed answer", framed(protocol, answer + "1234567"), 2, Source::Nothing, Value(),
       {"deCryptGzip(decrypt err)"}},
      {"sealed answer not an object", framed(protocol, sealedWith("[\"a\"]", kKey, false)), 1, Source::Nothing,
       Value(), {}},
      {"sealed answer with an invalid escape", framed(protocol, sealedWith(R"({"a":"\q"})", kKey, false)), 1,
       Source::Nothing, Value(), {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    APayReplyOpener::Opened opened = open(c.body, c.zipType, &errors);
    EXPECT_EQ(opened.source, c.source) << c.name;
    EXPECT_EQ(opened.result, c.result) << c.name;
    // A lone "*" asks for exactly one message and leaves its text open.
    if (c.errors == std::vector<std::string>{"*"})
      EXPECT_EQ(errors.size(), 1u) << c.name;
    else
      EXPECT_EQ(errors, c.errors) << c.name;
  }
}

}  // namespace
