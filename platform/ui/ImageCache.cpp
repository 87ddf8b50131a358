/*
 * Layers an in-memory LRU of images over an optional disk store, both keyed by URL. memoryImage()
 * never touches the disk, while diskImage() rebuilds an image from stored bytes and promotes it to
 * memory. Storing and removing go to disk first, then memory, and disk errors are logged rather
 * than returned. mutex_ guards only memory_; disk_ is set in the constructor and called without
 * that lock, so slow file work does not hold up memory lookups.
 */
#include "platform/ui/ImageCache.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/ui/ImageDiskCache.h"

namespace platform {

namespace {

constexpr const char* kImageCacheTag = "ImageCache";

// What an image holds on to: its bytes, and a little for the object itself.
std::size_t imageMemoryCost(const Image& image) { return image.data().size() + sizeof(Image); }

}  // namespace

ImageCache::ImageCache(Process& process)
    : ImageCache(process.containerDir() / "Library" / "Caches" / "ImageCache" / "images.sqlite", ImageCacheLimits{},
                 process.durableWrites()) {}

ImageCache::ImageCache(const std::filesystem::path& diskFile, ImageCacheLimits limits, bool durable)
    : limits_(limits), memory_(LruLimits{.cost = limits.memoryBytes, .count = limits.memoryCount}) {
  auto disk = ImageDiskCache::open(diskFile, limits.diskBytes, durable);
  if (disk)
    disk_ = std::move(*disk);
  else
    log(kImageCacheTag, disk.error().description + "; keeping images in memory only");
}

// Defined here, where ImageDiskCache is a complete type, as the unique_ptr needs to delete it.
ImageCache::~ImageCache() = default;

ImageCache& ImageCache::shared() { return Process::current().singleton<ImageCache>(); }

std::shared_ptr<Image> ImageCache::memoryImage(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::shared_ptr<Image>* held = memory_.find(url);
  // The shared_ptr is copied under the lock, so a later eviction cannot take the image from the
  // caller.
  return held ? *held : nullptr;
}

std::shared_ptr<Image> ImageCache::diskImage(const std::string& url) {
  if (!disk_) return nullptr;
  auto bytes = disk_->get(url);
  if (!bytes) return nullptr;
  auto image = Image::imageWithData(*bytes);
  if (!image) {
    log(kImageCacheTag, "dropping stored bytes that are no image: " + url);
    if (auto removed = disk_->remove(url); !removed) log(kImageCacheTag, removed.error().description);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  keepInMemoryLocked(url, image);
  return image;
}

void ImageCache::setImage(const std::string& url, std::shared_ptr<Image> image) {
  if (!image) return;
  if (disk_) {
    if (auto stored = disk_->set(url, image->data()); !stored) log(kImageCacheTag, stored.error().description);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  keepInMemoryLocked(url, std::move(image));
}

void ImageCache::removeAllImages() {
  if (disk_) {
    if (auto removed = disk_->removeAll(); !removed) log(kImageCacheTag, removed.error().description);
  }
  // This takes mutex_ itself, so the lock must not be held here.
  clearMemory();
}

void ImageCache::clearMemory() {
  std::lock_guard<std::mutex> lock(mutex_);
  memory_.clear();
}

// Callers hold mutex_ and pass a non-null image. The cost is computed before the move, which
// leaves image null.
void ImageCache::keepInMemoryLocked(const std::string& url, std::shared_ptr<Image> image) {
  std::size_t cost = imageMemoryCost(*image);
  memory_.put(url, std::move(image), cost);
}

std::size_t ImageCache::memoryCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return memory_.size();
}

std::size_t ImageCache::memoryCost() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return memory_.cost();
}

std::size_t ImageCache::diskCount() const { return disk_ ? disk_->count() : 0; }

std::size_t ImageCache::diskBytes() const { return disk_ ? disk_->totalBytes() : 0; }

}  // namespace platform
