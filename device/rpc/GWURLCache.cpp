/*
 * Stores and finds replies under a synthetic GET request whose fragment is the MD5 of the real
 * request's body. Storing first checks the reply's ETag against its own body, which lets
 * ETagForRequest recompute the tag from the cached body instead of reading a header. Both paths
 * build their key in synthesisRequest, from the body bytes the given request holds at that moment.
 */
#include "device/rpc/GWURLCache.h"

#include "device/rpc/GWMD5Util.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/ServerConfig.h"
#include "platform/foundation/URL.h"

namespace device {

namespace {

// "scheme://host[:port]" of the configured gateway; "" when none is configured, which still
// gives every body a key of its own.
std::string originOf(const std::string& address) {
  auto url = platform::URL::parse(address);
  if (!url || !url->isAbsolute() || !url->host()) return {};
  std::string origin = url->scheme() + "://" + *url->host();
  if (url->port()) origin += ":" + std::to_string(*url->port());
  return origin;
}

}  // namespace

// The origin is read once, so a later configuration change does not move the keys of this
// instance.
GWURLCache::GWURLCache(platform::Process& process)
    : URLCache(kMemoryCapacity, kDiskCapacity, diskPath()),
      keyBase_(originOf(process.singleton<platform::ServerConfig>().url(kGatewayServerKey))) {}

GWURLCache& GWURLCache::sharedCache() { return platform::Process::current().singleton<GWURLCache>(); }

void GWURLCache::storeCachedResponse(const platform::HttpResponse& response, const platform::HttpRequest& request) {
  // A reply turned away here leaves an entry stored earlier in place.
  if (!hasETagInResponse(response)) return;
  URLCache::storeCachedResponse(response, synthesisRequest(request));
}

std::optional<platform::HttpResponse> GWURLCache::cachedResponseForRequest(const platform::HttpRequest& request) {
  return URLCache::cachedResponseForRequest(synthesisRequest(request));
}

std::optional<std::string> GWURLCache::ETagForRequest(const platform::HttpRequest& request) {
  auto cached = cachedResponseForRequest(request);
  if (!cached || cached->status == 0) return std::nullopt;
  return CalculateETag(cached->body);
}

bool GWURLCache::hasETagInResponse(const platform::HttpResponse& response) {
  if (response.status == 0) return false;
  auto tag = response.headers.get("ETag");
  if (!tag || tag->empty()) return false;
  // An empty body has no tag to compare with, so the result is false for it. The quotes count: a
  // bare hash or a W/ prefix does not match.
  return *tag == CalculateETag(response.body);
}

platform::HttpRequest GWURLCache::synthesisRequest(const platform::HttpRequest& request) const {
  return platform::HttpRequest(
      "GET", keyBase_ + "/rpcetag.html#" + GWMD5Util::MD5StringFromData(request.body).value_or(""));
}

std::optional<std::string> GWURLCache::CalculateETag(const platform::Bytes& body) {
  auto md5 = GWMD5Util::MD5StringFromData(body);
  if (!md5) return std::nullopt;
  return "\"" + *md5 + "\"";
}

}  // namespace device
