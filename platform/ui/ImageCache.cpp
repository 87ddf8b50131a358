#include "platform/ui/ImageCache.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/ui/ImageDiskCache.h"

namespace platform {

namespace {

constexpr const char* kImageCacheTag = "ImageCache";

// What an image holds on to: its bytes, and a little for the object itself.
std::size_t costOf(const Image& image) { return image.data().size() + sizeof(Image); }

}  // namespace

ImageCache::ImageCache(Process& process)
    : ImageCache(process.containerDir() / "Library" / "Caches" / "ImageCache" / "images.sqlite", ImageCacheLimits{},
                 process.durableWrites()) {}

ImageCache::ImageCache(const std::filesystem::path& diskFile, ImageCacheLimits limits, bool durable)
    : limits_(limits) {
  auto disk = ImageDiskCache::open(diskFile, limits.diskBytes, durable);
  if (disk)
    disk_ = std::move(*disk);
  else
    log(kImageCacheTag, disk.error().description + "; keeping images in memory only");
}

ImageCache::~ImageCache() = default;

ImageCache& ImageCache::shared() { return Process::current().singleton<ImageCache>(); }

std::shared_ptr<Image> ImageCache::memoryImage(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = index_.find(url);
  if (it == index_.end()) return nullptr;
  lru_.splice(lru_.begin(), lru_, it->second);
  return it->second->image;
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
  clearMemory();
}

void ImageCache::clearMemory() {
  std::lock_guard<std::mutex> lock(mutex_);
  lru_.clear();
  index_.clear();
  memoryCost_ = 0;
}

void ImageCache::keepInMemoryLocked(const std::string& url, std::shared_ptr<Image> image) {
  forgetInMemoryLocked(url);
  std::size_t cost = costOf(*image);
  if (cost > limits_.memoryBytes || limits_.memoryCount == 0) return;
  lru_.push_front(Entry{url, std::move(image), cost});
  index_[url] = lru_.begin();
  memoryCost_ += cost;
  while (memoryCost_ > limits_.memoryBytes || lru_.size() > limits_.memoryCount) {
    memoryCost_ -= lru_.back().cost;
    index_.erase(lru_.back().url);
    lru_.pop_back();
  }
}

void ImageCache::forgetInMemoryLocked(const std::string& url) {
  auto it = index_.find(url);
  if (it == index_.end()) return;
  memoryCost_ -= it->second->cost;
  lru_.erase(it->second);
  index_.erase(it);
}

std::size_t ImageCache::memoryCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lru_.size();
}

std::size_t ImageCache::memoryCost() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return memoryCost_;
}

std::size_t ImageCache::diskCount() const { return disk_ ? disk_->count() : 0; }

std::size_t ImageCache::diskBytes() const { return disk_ ? disk_->totalBytes() : 0; }

}  // namespace platform
