// ImageCache: the images fetched by URL. Images live in memory, least recently used
// first out past a cost in bytes or a count, over their bytes on disk in an SQLite
// file under the app's Library/Caches, so a relaunch finds them without a request.
// When the disk cannot be used (the directory cannot be written) the cache keeps to
// memory and says so in the log. Thread-safe.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/LruCache.h"
#include "platform/ui/Image.h"

namespace platform {

class ImageDiskCache;
class Process;

struct ImageCacheLimits {
  std::size_t memoryBytes = 16 << 20;
  std::size_t memoryCount = 256;
  std::size_t diskBytes = 64 << 20;
};

class ImageCache {
 public:
  // The process's own: "ImageCache/images.sqlite" under Library/Caches.
  explicit ImageCache(Process& process);
  ImageCache(const std::filesystem::path& diskFile, ImageCacheLimits limits, bool durable);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  static ImageCache& shared();  // the current process's

  // Nullptr when memory does not hold it.
  std::shared_ptr<Image> memoryImage(const std::string& url);
  // Nullptr when the disk does not hold it; a hit is kept in memory from then on.
  // Stored bytes that no longer read as an image are dropped.
  std::shared_ptr<Image> diskImage(const std::string& url);
  // Keeps the image in memory and its bytes on disk.
  void setImage(const std::string& url, std::shared_ptr<Image> image);
  void removeAllImages();
  void clearMemory();

  std::size_t memoryCount() const;
  std::size_t memoryCost() const;
  bool hasDisk() const { return disk_ != nullptr; }
  std::size_t diskCount() const;
  std::size_t diskBytes() const;
  const ImageCacheLimits& limits() const { return limits_; }

 private:
  void keepInMemoryLocked(const std::string& url, std::shared_ptr<Image> image);

  const ImageCacheLimits limits_;
  std::unique_ptr<ImageDiskCache> disk_;
  mutable std::mutex mutex_;
  LruCache<std::string, std::shared_ptr<Image>> memory_;
};

}  // namespace platform
