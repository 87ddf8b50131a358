// What a gateway call puts on the wire: the form body, its headers and its compression.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GWRpcTestGateway.h"
#include "GWTestModels.h"
#include "device/rpc/GWRpcClient.h"
#include "device/rpc/GWRpcConfig.h"
#include "device/rpc/GWRpcRequestEnvelope.h"
#include "platform/net/HttpResponse.h"
#include "tests/support/TextForms.h"

using namespace device;

namespace {

class GWRpcRequestTest : public RpcGatewayTest {};

TEST_F(GWRpcRequestTest, FormBodyAndHeaders) {
  // The body below is 169 bytes long, past the 160 from which bodies are compressed, so
  // compression must be off for the raw text to be compared.
  GWRpcClient::defaultClient().configForScope(0)->requestGZip = false;
  auto model = std::make_shared<TCText>();
  // Mixes characters that have a meaning in a form or URL with a two-byte letter: "é" must go out
  // as %C3%A9, while the "-._~" sent as the third parameter must stay unescaped. The model's
  // `note` is left unset and must not show up in the JSON.
  model->title = "a b&c=d/é!*'();:@+$,?%#[]~";
  GWValue::List params{GWValue(model), GWValue(42), GWValue("-._~")};
  GWRpcClient::defaultClient().executeMethod(textMethod("orvipay.security.test"), params);
  // The same call again, so that the two requests can differ in nothing but what the client makes
  // up for each one, namely the uuid.
  GWRpcClient::defaultClient().executeMethod(textMethod("orvipay.security.test"), params);

  auto requests = server.requests("/mgw.htm");
  ASSERT_EQ(requests.size(), 2u);
  const sim::SimRequest& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.body,
            "operationType=orvipay.security.test&requestData="
            "%5B%7B%22title%22%3A%22a%20b%26c%3Dd%2F%C3%A9%21%2A%27%28%29%3B%3A%40%2B%24%2C%3F%25%23%5B%5D~%22%7D"
            "%2C42%2C%22-._~%22%5D");
  RpcForm form = readForm(r);
  EXPECT_EQ(form.operationType, "orvipay.security.test");
  EXPECT_EQ(form.requestData, R"([{"title":"a b&c=d/é!*'();:@+$,?%#[]~"},42,"-._~"])");
  EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
  EXPECT_EQ(r.header("Connection"), "Keep-Alive");
  EXPECT_EQ(r.header("Content-Length"), std::to_string(r.body.size()));
  EXPECT_FALSE(r.hasHeader("Content-Encoding"));
  ASSERT_TRUE(r.header("uuid").has_value());
  EXPECT_TRUE(corvtest::isLowerUUIDText(*r.header("uuid"))) << *r.header("uuid");
  EXPECT_NE(r.header("uuid"), requests[1].header("uuid"));
}

// Without a list the brackets are written literally; an empty list goes through the same percent
// escaping as a filled one, which gives %5B%5D.
TEST_F(GWRpcRequestTest, AMissingListIsBareBracketsAnEmptyOneEscaped) {
  GWRpcMethod method = textMethod("t");
  EXPECT_EQ(platform::toString(GWRpcRequestEnvelope::buildRequestDataWithMethod(method, std::nullopt)),
            "operationType=t&requestData=[]");
  EXPECT_EQ(platform::toString(GWRpcRequestEnvelope::buildRequestDataWithMethod(method, GWValue::List{})),
            "operationType=t&requestData=%5B%5D");
}

TEST_F(GWRpcRequestTest, BodiesFrom160BytesAreGzippedWhenTheConfigurationSaysSo) {
  GWRpcMethod method = textMethod("test.gzip");
  auto paramsOfBodySize = [&](std::size_t size) {
    // Measures the body around an empty text and fills the rest with "z", which is never escaped
    // and so adds one byte each. Here the empty form takes 48 bytes, so a size of 160 needs 112
    // letters. A size below 48 would wrap the unsigned subtraction.
    std::size_t base = GWRpcRequestEnvelope::buildRequestDataWithMethod(method, GWValue::List{GWValue("")}).size();
    return GWValue::List{GWValue(std::string(size - base, 'z'))};
  };
  struct Case {
    std::size_t bodySize;
    bool gzipOn;
    bool compressed;
  };
  // 159 and 160 sit on either side of the threshold; the two rows of 400 differ only in the
  // switch.
  const Case cases[] = {{159, true, false}, {160, true, true}, {400, true, true}, {400, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bodySize << (c.gzipOn ? " gzip on" : " gzip off"));
    // Drops the earlier rows' requests, so the single one found below belongs to this row.
    server.clearLog();
    GWRpcClient::defaultClient().configForScope(0)->requestGZip = c.gzipOn;
    auto params = paramsOfBodySize(c.bodySize);
    std::string plain = platform::toString(GWRpcRequestEnvelope::buildRequestDataWithMethod(method, params));
    ASSERT_EQ(plain.size(), c.bodySize);
    GWRpcClient::defaultClient().executeMethod(method, params);

    auto requests = server.requests("/mgw.htm");
    ASSERT_EQ(requests.size(), 1u);
    const sim::SimRequest& r = requests[0];
    EXPECT_EQ(r.header("Content-Encoding") == "gzip", c.compressed);
    // The length counts the bytes as sent, hence the compressed size when the body is gzipped.
    EXPECT_EQ(r.header("Content-Length"), std::to_string(r.body.size()));
    EXPECT_EQ(readForm(r).rawBody, plain);
    if (c.compressed) {
      EXPECT_LT(r.body.size(), plain.size());
      // These two bytes open a gzip stream. Without the cast, 0x8B would read as -117 where char
      // is signed and never match.
      EXPECT_EQ(static_cast<unsigned char>(r.body[0]), 0x1F);
      EXPECT_EQ(static_cast<unsigned char>(r.body[1]), 0x8B);
    }
  }
}

// The method names its model only as text. `success` and `resultCode` belong to the superclass
// TCBase, so inherited fields must be filled too, and the number 1 in `tags` is left out because
// that list holds texts.
TEST_F(GWRpcRequestTest, AResultDecodesIntoTheReturnTypesModel) {
  answerJSON(R"({"resultStatus":1000,"result":{"success":true,"resultCode":"7","sdid":"abc","tags":["x",1]}})");
  GWRpcMethod method{"test.model", nullptr, "@\"TCResult\"", nullptr};
  GWValue result = GWRpcClient::defaultClient().executeMethod(method, GWValue::List{});
  auto model = result.objectAs<TCResult>();
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->success);
  EXPECT_EQ(model->resultCode, "7");
  EXPECT_EQ(model->sdid, "abc");
  EXPECT_EQ(model->tags, (std::vector<std::string>{"x"}));
}

}  // namespace
