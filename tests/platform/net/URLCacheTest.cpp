#include "platform/net/URLCache.h"

#include <gtest/gtest.h>

#include "tests/support/TestProcess.h"

namespace {

using namespace platform;

HttpResponse reply(std::string body, std::string etag = "\"e\"") {
  HttpResponse r;
  r.status = 200;
  r.url = "https://gw.example.com/mgw.htm";
  r.headers.add("ETag", std::move(etag));
  r.headers.add("Set-Cookie", "a=1");
  r.headers.add("Set-Cookie", "b=2");
  r.body = toBytes(body);
  return r;
}

HttpRequest keyed(const std::string& url) { return HttpRequest("GET", url); }

TEST(URLCache, KeepsRepliesByWholeURLAcrossRelaunches) {
  corvtest::TestProcess app;
  Bytes binary = {0, 1, 2, 0xff};
  {
    URLCache cache(1 << 20, 1 << 20, "RPC.db");
    HttpResponse withBinary = reply("");
    withBinary.body = binary;
    cache.storeCachedResponse(reply("one"), keyed("https://gw.example.com/rpcetag.html#aaa"));
    cache.storeCachedResponse(withBinary, keyed("https://gw.example.com/rpcetag.html#bbb"));
    EXPECT_EQ(cache.cachedResponseForRequest(keyed("https://gw.example.com/rpcetag.html#aaa"))->bodyText(), "one");
    EXPECT_FALSE(cache.cachedResponseForRequest(keyed("https://gw.example.com/rpcetag.html")));
    EXPECT_TRUE(std::filesystem::is_directory(app.process().containerDir() / "Library/Caches/RPC.db"));
  }
  app.relaunch();
  URLCache again(1 << 20, 1 << 20, "RPC.db");
  auto found = again.cachedResponseForRequest(keyed("https://gw.example.com/rpcetag.html#aaa"));
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, reply("one"));
  EXPECT_EQ(again.cachedResponseForRequest(keyed("https://gw.example.com/rpcetag.html#bbb"))->body, binary);

  again.removeCachedResponseForRequest(keyed("https://gw.example.com/rpcetag.html#aaa"));
  EXPECT_FALSE(again.cachedResponseForRequest(keyed("https://gw.example.com/rpcetag.html#aaa")));
  again.removeAllCachedResponses();
  EXPECT_FALSE(again.cachedResponseForRequest(keyed("https://gw.example.com/rpcetag.html#bbb")));
  EXPECT_EQ(again.currentDiskUsage(), 0u);
}

TEST(URLCache, StaysWithinItsCapacitiesDroppingTheLeastRecentlyUsed) {
  corvtest::TestProcess app;
  std::string big(400, 'x');
  URLCache cache(1000, 1200, "small");
  cache.storeCachedResponse(reply(big), keyed("http://h/1"));
  cache.storeCachedResponse(reply(big), keyed("http://h/2"));
  ASSERT_TRUE(cache.cachedResponseForRequest(keyed("http://h/1")));  // now the most recent
  cache.storeCachedResponse(reply(big), keyed("http://h/3"));
  EXPECT_LE(cache.currentMemoryUsage(), 1000u);
  EXPECT_LE(cache.currentDiskUsage(), 1200u);
  EXPECT_TRUE(cache.cachedResponseForRequest(keyed("http://h/3")));
  EXPECT_FALSE(cache.cachedResponseForRequest(keyed("http://h/2")));

  // Bigger than either capacity: not kept at all, and an older copy goes too.
  cache.storeCachedResponse(reply(std::string(5000, 'y')), keyed("http://h/3"));
  EXPECT_FALSE(cache.cachedResponseForRequest(keyed("http://h/3")));
}

TEST(URLCache, SharedCacheIsPerProcessAndReplaceable) {
  corvtest::TestProcess app;
  auto first = URLCache::sharedURLCache();
  EXPECT_EQ(first, URLCache::sharedURLCache());
  auto own = std::make_shared<URLCache>(4194304, 33554432, "nsurlcache");
  URLCache::setSharedURLCache(own);
  EXPECT_EQ(URLCache::sharedURLCache(), own);
  EXPECT_EQ(own->memoryCapacity(), 4194304u);
  EXPECT_EQ(own->directory(), app.process().containerDir() / "Library/Caches/nsurlcache");
}

}  // namespace
