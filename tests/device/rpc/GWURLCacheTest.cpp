/*
 * Checks the reply cache first on its own, with handmade requests and replies, and then through
 * whole client calls against the scripted gateway. A reply is kept only if its ETag is the quoted
 * lower-case MD5 of its own body, and it is found again by the bytes of the request body. The
 * client sends a kept tag as If-None-Match, and a 304 then makes it answer from the stored reply.
 */
#include "device/rpc/GWURLCache.h"

#include <gtest/gtest.h>

#include <string>

#include "GWRpcTestGateway.h"
#include "device/rpc/GWMD5Util.h"
#include "device/rpc/GWRpcClient.h"
#include "platform/foundation/Process.h"
#include "platform/security/crypto.h"

using namespace device;

namespace {

using platform::HttpRequest;
using platform::HttpResponse;

// The tag is 32 hex digits between two quotes, 34 characters in all.
std::string quotedMD5(const std::string& body) { return "\"" + platform::Crypto::md5Hex(body) + "\""; }

HttpResponse reply(std::string body, std::optional<std::string> etag) {
  HttpResponse r;
  r.status = 200;
  r.body = platform::toBytes(body);
  // A missing tag adds no header, whereas an empty one adds a header without a value. The cache
  // must refuse both.
  if (etag) r.headers.add("ETag", *etag);
  return r;
}

HttpRequest post(std::string body, std::string uuid) {
  HttpRequest r("POST", "http://gw.test/mgw.htm");
  r.setBody(body);
  r.headers.set("uuid", std::move(uuid));
  return r;
}

// Every refused row but one differs from the accepted tag in form alone; the last has the right
// form but belongs to another body.
TEST(GWURLCacheRulesTest, KeepsOnlyRepliesTaggedWithTheirOwnMD5) {
  corvtest::TestProcess app;
  const std::string body = R"({"resultStatus":1000,"result":"x"})";
  struct Case {
    const char* name;
    std::optional<std::string> etag;
    bool kept;
  };
  const Case cases[] = {
      {"quoted lower-case MD5 of the body", quotedMD5(body), true},
      {"no ETag", std::nullopt, false},
      {"empty ETag", "", false},
      {"unquoted", platform::Crypto::md5Hex(body), false},
      {"upper-case hex", "\"" + platform::Crypto::toHex(platform::Crypto::md5(body), true) + "\"", false},
      {"another body's tag", quotedMD5("other"), false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GWURLCache& cache = GWURLCache::sharedCache();
    // The counter gives each row a request body, and so an entry, of its own. With one shared
    // body, the reply kept by the first row would be found by the rows that expect nothing.
    HttpRequest request = post("operationType=t&requestData=" + std::to_string(n++), "u1");
    cache.storeCachedResponse(reply(body, c.etag), request);
    EXPECT_EQ(cache.cachedResponseForRequest(request).has_value(), c.kept);
    EXPECT_EQ(cache.ETagForRequest(request), c.kept ? std::optional(quotedMD5(body)) : std::nullopt);
  }
}

// The uuid changes with every call, so it must not be part of the key, or no repeated call would
// ever match. A single trailing space, on the other hand, already makes another key.
TEST(GWURLCacheRulesTest, EntriesAreKeyedByBodyBytesAlone) {
  corvtest::TestProcess app;
  GWURLCache& cache = GWURLCache::sharedCache();
  const std::string body = "{\"resultStatus\":1000}";
  cache.storeCachedResponse(reply(body, quotedMD5(body)), post("same body", "first-uuid"));
  EXPECT_TRUE(cache.cachedResponseForRequest(post("same body", "second-uuid")).has_value());
  EXPECT_FALSE(cache.cachedResponseForRequest(post("same body ", "first-uuid")).has_value());
  EXPECT_EQ(cache.synthesisRequest(post("same body", "x")).url,
            "/rpcetag.html#" + platform::Crypto::md5Hex(std::string("same body")));
  EXPECT_EQ(GWURLCache::CalculateETag(platform::toBytes(body))->size(), 34u);
  // Empty text yields no digest here, rather than the MD5 of zero bytes.
  EXPECT_FALSE(GWMD5Util::MD5StringFromString("").has_value());
}

class GWURLCacheGatewayTest : public RpcGatewayTest {
 protected:
  // Replies with a correct ETag, and with 304 to a request that names it.
  void serveWithETags(const std::string& body) {
    // Captures the body by copy, since the handler is called after this method has returned.
    answer([body](const sim::SimRequest& request) {
      if (request.header("If-None-Match") == quotedMD5(body)) return sim::SimResponse::text("", 304);
      sim::SimResponse r = sim::SimResponse::json(body);
      r.headers.emplace_back("ETag", quotedMD5(body));
      return r;
    });
  }
};

// The handler would send the same text in full if the tag were missing, so equal answers prove
// nothing by themselves. The If-None-Match check shows that the second reply was an empty 304 and
// its text came from the cache.
TEST_F(GWURLCacheGatewayTest, TheSameCallAgainIsAnsweredFromTheCacheAfterA304) {
  serveWithETags(R"({"resultStatus":1000,"result":"cached answer"})");
  GWRpcMethod method = textMethod("test.etag");
  GWValue::List params{GWValue("x")};
  EXPECT_EQ(*GWRpcClient::defaultClient().executeMethod(method, params).text(), "cached answer");
  EXPECT_EQ(*GWRpcClient::defaultClient().executeMethod(method, params).text(), "cached answer");

  auto requests = server.requests("/mgw.htm");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].hasHeader("If-None-Match"));
  EXPECT_EQ(requests[1].header("If-None-Match"), quotedMD5(R"({"resultStatus":1000,"result":"cached answer"})"));
  EXPECT_NE(requests[0].header("uuid"), requests[1].header("uuid"));

  // The cache is on disk: a relaunched app still asks with the tag.
  app.relaunch();
  // Needed again after the relaunch, so that arrivals wake the new app's main queue and the client
  // points at the server.
  configureClient();
  EXPECT_EQ(*GWRpcClient::defaultClient().executeMethod(method, params).text(), "cached answer");
  EXPECT_TRUE(server.requests("/mgw.htm").back().hasHeader("If-None-Match"));
}

// The gateway tags its reply correctly, yet the repeated call carries no tag and is answered in
// full again. The cache therefore saves nothing for bodies sent gzipped.
TEST_F(GWURLCacheGatewayTest, ACompressedCallNeverFindsATagToSend) {
  serveWithETags(R"({"resultStatus":1000,"result":"big"})");
  GWRpcMethod method = textMethod("test.etag.big");
  GWValue::List params{GWValue(std::string(200, 'p'))};  // well past the compression threshold
  GWRpcClient::defaultClient().executeMethod(method, params);
  GWRpcClient::defaultClient().executeMethod(method, params);
  auto requests = server.requests("/mgw.htm");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].header("Content-Encoding"), "gzip");
  EXPECT_FALSE(requests[1].hasHeader("If-None-Match"));
}

TEST_F(GWURLCacheGatewayTest, AWrongTagIsNotCached) {
  answer([](const sim::SimRequest&) {
    sim::SimResponse r = sim::SimResponse::json(R"({"resultStatus":1000,"result":"r"})");
    // Well formed, with quotes and 32 lower-case digits, so that only the mismatch with the body
    // can be the ground for refusing it.
    r.headers.emplace_back("ETag", "\"0123456789abcdef0123456789abcdef\"");
    return r;
  });
  GWRpcMethod method = textMethod("test.etag.wrong");
  GWRpcClient::defaultClient().executeMethod(method, GWValue::List{});
  GWRpcClient::defaultClient().executeMethod(method, GWValue::List{});
  EXPECT_FALSE(server.requests("/mgw.htm").back().hasHeader("If-None-Match"));
}

}  // namespace
