// URLCache: replies kept by request URL (the whole text, fragment included), in
// memory up to one capacity and on disk up to another, under the app's Library/Caches
// directory, so they survive a relaunch. The least recently used entries go first
// when a capacity is exceeded. Subclasses may decide what to keep. The HTTP client
// does not consult it by itself: callers store and look up. Thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/LruCache.h"

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace platform {

class URLCache {
 public:
  // `diskPath` names a directory under the current app's Library/Caches.
  URLCache(std::size_t memoryCapacity, std::size_t diskCapacity, std::string diskPath);
  virtual ~URLCache() = default;
  URLCache(const URLCache&) = delete;
  URLCache& operator=(const URLCache&) = delete;

  // The process's shared cache; a default one until an app installs its own.
  static std::shared_ptr<URLCache> sharedURLCache();
  static void setSharedURLCache(std::shared_ptr<URLCache> cache);

  virtual void storeCachedResponse(const HttpResponse& response, const HttpRequest& request);
  virtual std::optional<HttpResponse> cachedResponseForRequest(const HttpRequest& request);
  void removeCachedResponseForRequest(const HttpRequest& request);
  void removeAllCachedResponses();

  std::size_t memoryCapacity() const { return memoryCapacity_; }
  std::size_t diskCapacity() const { return diskCapacity_; }
  const std::filesystem::path& directory() const { return directory_; }
  std::size_t currentMemoryUsage() const;
  std::size_t currentDiskUsage() const;

 private:
  std::filesystem::path fileFor(const std::string& key) const;
  void trimDiskLocked();

  const std::size_t memoryCapacity_;
  const std::size_t diskCapacity_;
  const std::filesystem::path directory_;
  mutable std::mutex mutex_;
  LruCache<std::string, HttpResponse> memory_;  // cost: urlCacheEntryCost
};

}  // namespace platform
