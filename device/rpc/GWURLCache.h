// GWURLCache: the gateway RPC's own reply cache, keyed by request body rather than URL, so
// that the same call sent again can ask "If-None-Match" and take a 304 reply without a body.
// It keeps only replies whose "ETag" is the quoted MD5 hex of their body. Persists under
// Library/Caches/RPC.db (5 MiB in memory, 50 MiB on disk); it is not the shared URL cache.
// Thread-safe (the platform URL cache's own locking).
#pragma once

#include <optional>
#include <string>

#include "platform/net/URLCache.h"

namespace platform {
class Process;
}

namespace device {

class GWURLCache : public platform::URLCache {
 public:
  static constexpr std::size_t kMemoryCapacity = 5 * 1024 * 1024;
  static constexpr std::size_t kDiskCapacity = 50 * 1024 * 1024;
  // Where the key URLs point: the origin of this gateway address from "servers.plist".
  static constexpr const char* kGatewayServerKey = "gateway.mgw";

  explicit GWURLCache(platform::Process& process);
  static GWURLCache& sharedCache();  // the current process's
  static std::string diskPath() { return "RPC.db"; }

  // Keeps the reply only when hasETagInResponse says yes.
  void storeCachedResponse(const platform::HttpResponse& response, const platform::HttpRequest& request) override;
  std::optional<platform::HttpResponse> cachedResponseForRequest(const platform::HttpRequest& request) override;
  // The entity tag of the reply cached for this request's body, if any.
  std::optional<std::string> ETagForRequest(const platform::HttpRequest& request);

  static bool hasETagInResponse(const platform::HttpResponse& response);
  // GET "<gateway origin>/rpcetag.html#<MD5 hex of the body>": equal bodies share an entry,
  // whatever their headers.
  platform::HttpRequest synthesisRequest(const platform::HttpRequest& request) const;
  // The quoted MD5 hex of a body; nothing for an empty body.
  static std::optional<std::string> CalculateETag(const platform::Bytes& body);

 private:
  std::string keyBase_;
};

}  // namespace device
