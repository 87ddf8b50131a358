#include "sim/aggregation/AggregationEnvelope.h"
#include "sim/aggregation/AggregationForm.h"
#include "tests/sim/aggregation/AggregationFixture.h"

namespace aggregationtest {
namespace {

using sim::AggregationEnvelope;
using sim::AggregationForm;

// printf '{"channel_code":977,"platform":1,"uid":"sub_9f3a"}' |
//   openssl enc -des-ecb -K 746b3751326d3978 -nosalt | base64   (the key's first 8 bytes "tk7Q2m9x")
// with "+" written "%2B"; the sign is md5sum of "json_data=J&product_code=60117&tk7Q2m9xVb4Lr8Np".
constexpr const char* kJ = "QHW6h9s3AvWeff9yn3sAfG6DoedQHxRnlMKbiwFzJJsRfdq8zeDsO%2B5QxVm7Q0zKNZnzjskmAOM=";
constexpr const char* kSign = "87d9bb5a3a1b40e442e50e370002ee1f";

TEST(AggregationEnvelopeTest, OpensVectorsMadeWithTheOpensslCommandLine) {
  auto envelope = AggregationEnvelope::parse(std::string("product_code=60117&json_data=") + kJ + "&sign=" + kSign);
  ASSERT_TRUE(envelope.ok()) << envelope.error();
  EXPECT_EQ(envelope->productCode, "60117");
  EXPECT_EQ(envelope->jsonData, kJ);
  EXPECT_TRUE(envelope->signMatches(kKey));
  EXPECT_EQ(envelope->open(kKey), Value({{"channel_code", 977}, {"platform", 1}, {"uid", "sub_9f3a"}}));
  // A longer key is cut to its first 8 bytes, so only they matter to the cipher.
  EXPECT_EQ(envelope->open("tk7Q2m9x-other-tail").ok(), true);
  EXPECT_EQ(AggregationEnvelope::desKey(kKey), platform::toBytes("tk7Q2m9x"));

  // printf '{"a":1}' | openssl enc -des-ecb -K 6162630000000000 -nosalt | base64: a short key is zero-padded.
  AggregationEnvelope shortKey{"2EQ4gc55DKc=", "1", "-"};
  EXPECT_EQ(shortKey.open("abc"), Value({{"a", 1}}));
}

TEST(AggregationEnvelopeTest, RefusesBodiesAndSignsOfAnyOtherShape) {
  const std::string good = std::string("json_data=") + kJ + "&product_code=60117&sign=" + kSign;
  const char* unparsable[] = {
      "",
      "json_data=A&product_code=60117",
      "json_data=A&product_code=60117&sign=s&extra=1",
      "json_data=A&json_data=B&product_code=60117&sign=s",
      "json_data&product_code=60117&sign=s",
      "json_data=&product_code=60117&sign=s",
      "json_data=A&&product_code=60117&sign=s",
  };
  for (const char* body : unparsable) EXPECT_FALSE(AggregationEnvelope::parse(body).ok()) << body;

  // The sign covers J as sent and the key after "&": the other readings do not match it.
  const std::string withPlus = platform::replacingAll(kJ, "%2B", "+");
  struct Sign {
    const char* what;
    std::string sign;
  } signs[] = {
      {"upper-case hex", platform::toUpper(kSign)},
      {"over J with a raw \"+\"", platform::Crypto::md5Hex("json_data=" + withPlus + "&product_code=60117&" + kKey)},
      {"key glued to the code",
       platform::Crypto::md5Hex(std::string("json_data=") + kJ + "&product_code=60117" + kKey)},
      {"another key", signOf(kJ, "60117", "tk7Q2m9xVb4Lr8NX")},
  };
  for (const auto& s : signs) EXPECT_FALSE((AggregationEnvelope{kJ, "60117", s.sign}.signMatches(kKey))) << s.what;

  struct Sealed {
    const char* what;
    std::string jsonData, key;
  } unopenable[] = {
      {"raw \"+\"", withPlus, kKey},
      {"another escape", platform::replacingAll(kJ, "%2B", "%2F"), kKey},
      {"not Base64", "@@@@", kKey},
      {"another key", kJ, "Tk7Q2m9x"},  // (DES ignores each byte's lowest bit)
      {"a JSON array", seal(Value::array({1, 2}), kKey), kKey},
      {"not JSON",
       platform::base64Encode(
           platform::Crypto::encrypt(platform::Crypto::Cipher::DES, AggregationEnvelope::desKey(kKey), "{\"a\":")
               .valueOr({})),
       kKey},
  };
  for (const auto& s : unopenable)
    EXPECT_FALSE((AggregationEnvelope{s.jsonData, "60117", "-"}.open(s.key).ok())) << s.what;
  EXPECT_TRUE(AggregationEnvelope::parse(good).ok());
}

TEST(AggregationEnvelopeTest, GatewayFormsDecodeOnceAndSignTheirElevenPairsInOrder) {
  auto form = AggregationForm::parse("uid=a%26b%3Dc%2B&name=%E4%B8%80%E5%8C%BA+1&empty=&");
  ASSERT_TRUE(form.ok()) << form.error();
  EXPECT_EQ(form->value("uid"), "a&b=c+");
  EXPECT_EQ(form->value("name"), "一区+1");
  EXPECT_TRUE(form->has("empty"));
  for (const char* bad : {"a=1&a=2", "=1", "a", "a=%zz", "a=%FF"})
    EXPECT_FALSE(AggregationForm::parse(bad).ok()) << bad;

  // Written out by hand from the pair order the client signs in.
  AggregationForm payData = *AggregationForm::parse(
      "age=10&channelCode=977&uid=sub_9f3a&productCode=60117&realStatus=1&action=checkRealnamePay&gameVersion=1.0"
      "&sdkVersion=2.5.3&channelVersion=3.2&time=1700000000123&deviceId=D1");
  EXPECT_EQ(payData.payDataSign(),
            platform::Crypto::md5Hex("uid=sub_9f3a&productCode=60117&realStatus=1&action=checkRealnamePay&"
                                     "gameVersion=1.0&sdkVersion=2.5.3&channelVersion=3.2&time=1700000000123&"
                                     "deviceId=D1&age=10&channelCode=977"));
}

}  // namespace
}  // namespace aggregationtest
