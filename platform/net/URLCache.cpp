/*
 * Keeps replies in a cost-limited memory store and as one JSON file each in a cache directory. The
 * key is the request URL alone; method, header fields and body play no part. A store writes to
 * memory first and then to disk, while a lookup tries memory, then the file, and puts a reply
 * found on disk back into memory. One mutex covers both levels, and disk trimming runs with it
 * held. A failed disk write leaves the reply available in memory.
 */
#include "platform/net/URLCache.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace {

// Default capacities of the shared cache before an app installs its own.
constexpr std::size_t kDefaultMemoryCapacity = 512 * 1024;
constexpr std::size_t kDefaultDiskCapacity = 10 * 1024 * 1024;

// One per process. An empty cache pointer means that the next sharedURLCache call builds the
// default.
struct SharedURLCacheSlot {
  std::mutex mutex;
  std::shared_ptr<URLCache> cache;
};

// A stable name for a key's file (FNV-1a, 64 bits); the key itself is stored inside.
std::string fileNameFor(const std::string& key) {
  std::uint64_t h = 14695981039346656037ull;
  // Taken as unsigned char so that bytes from 0x80 up are not sign-extended before the xor, which
  // would change the file names.
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Sixteen hex digits and the terminating zero.
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
  return name;
}

// Counts text and body bytes only, not the overhead of the containers. The memory limit is
// measured in this unit.
std::size_t urlCacheEntryCost(const std::string& key, const HttpResponse& r) {
  std::size_t cost = key.size() + r.url.size() + r.body.size();
  for (const auto& h : r.headers) cost += h.name.size() + h.value.size();
  return cost;
}

std::string encode(const std::string& key, const HttpResponse& r) {
  Value headers = Value::array();
  // Name and value pairs in an array keep the order and repeated fields such as "Set-Cookie",
  // which a dictionary would lose.
  for (const auto& h : r.headers) headers.push(Value::array({h.name, h.value}));
  Value v{{"key", key}, {"status", r.status}, {"url", r.url}, {"headers", headers}, {"body", r.body}};
  return v.toJSON();
}

std::optional<HttpResponse> decode(const std::string& text, const std::string& key) {
  auto v = Value::fromJSON(text);
  // Two URLs can hash to the same file name; comparing the stored key keeps one from being
  // answered with the other's reply.
  if (!v || (*v)["key"].stringValue() != key) return std::nullopt;
  auto body = base64Decode((*v)["body"].stringValue());
  if (!body) return std::nullopt;
  HttpResponse r;
  r.status = (*v)["status"].intValue();
  r.url = (*v)["url"].stringValue();
  for (const auto& h : (*v)["headers"].asArray()) r.headers.add(h[0].stringValue(), h[1].stringValue());
  r.body = std::move(*body);
  return r;
}

}  // namespace

// Creates nothing on disk; the directory appears with the first store that fits.
URLCache::URLCache(std::size_t memoryCapacity, std::size_t diskCapacity, std::string diskPath)
    : memoryCapacity_(memoryCapacity),
      diskCapacity_(diskCapacity),
      directory_(Process::current().containerDir() / "Library" / "Caches" / diskPath),
      memory_(LruLimits{.cost = memoryCapacity}) {}

std::shared_ptr<URLCache> URLCache::sharedURLCache() {
  auto& slot = Process::current().singleton<SharedURLCacheSlot>();
  std::lock_guard<std::mutex> lock(slot.mutex);
  // Checked and filled under the slot's lock, so threads asking at the same time get the same
  // cache.
  if (!slot.cache)
    slot.cache = std::make_shared<URLCache>(kDefaultMemoryCapacity, kDefaultDiskCapacity, Process::current().bundleId());
  return slot.cache;
}

// Passing null brings back a fresh default on the next sharedURLCache call. Code still holding the
// earlier cache keeps it alive through its own pointer.
void URLCache::setSharedURLCache(std::shared_ptr<URLCache> cache) {
  auto& slot = Process::current().singleton<SharedURLCacheSlot>();
  std::lock_guard<std::mutex> lock(slot.mutex);
  slot.cache = std::move(cache);
}

std::filesystem::path URLCache::fileFor(const std::string& key) const { return directory_ / fileNameFor(key); }

// The caller must hold mutex_. Deletes the files with the oldest write time first until the total
// fits: with capacity 10 and sizes 4, 5 and 3 from oldest to newest, the total of 12 drops to 8
// after one removal.
void URLCache::trimDiskLocked() {
  namespace fs = std::filesystem;
  std::error_code ec;
  struct File {
    fs::file_time_type used;
    std::uintmax_t size;
    fs::path path;
  };
  std::vector<File> files;
  std::uintmax_t total = 0;
  for (const auto& f : fs::directory_iterator(directory_, ec)) {
    File file{f.last_write_time(ec), f.file_size(ec), f.path()};
    // An entry whose size cannot be read is neither counted nor deleted.
    if (ec) continue;
    total += file.size;
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.used < b.used; });
  for (const auto& f : files) {
    if (total <= diskCapacity_) break;
    fs::remove(f.path, ec);
    total -= f.size;
  }
}

void URLCache::storeCachedResponse(const HttpResponse& response, const HttpRequest& request) {
  namespace fs = std::filesystem;
  // Encoded before the lock is taken, so that a large body does not hold up other threads.
  std::string text = encode(request.url, response);
  std::lock_guard<std::mutex> lock(mutex_);
  memory_.put(request.url, response, urlCacheEntryCost(request.url, response));
  std::error_code ec;
  fs::path file = fileFor(request.url);
  // Compares the encoded size, which exceeds the body's because base64 turns 3 bytes into 4
  // characters. Writing such an entry would make trimming empty the directory. The older file goes
  // as well, or it would be served once memory drops the new reply.
  if (text.size() > diskCapacity_) {
    fs::remove(file, ec);
    return;
  }
  fs::create_directories(directory_, ec);
  // A cache entry lost with the power costs a download; half an entry would be a wrong page.
  if (!writeFileAtomically(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0644,
                           Durability::Never))
    return;
  trimDiskLocked();
}

std::optional<HttpResponse> URLCache::cachedResponseForRequest(const HttpRequest& request) {
  namespace fs = std::filesystem;
  std::lock_guard<std::mutex> lock(mutex_);
  // Copied out while the lock is held, since a later put may evict the entry. A memory hit does
  // not refresh the file's time.
  if (const HttpResponse* held = memory_.find(request.url)) return *held;
  fs::path file = fileFor(request.url);
  auto stored = readWholeFile(file);
  // A missing file is an ordinary miss and is not logged; any other read error is handled like a
  // damaged entry.
  if (!stored && isMissingFile(stored.error())) return std::nullopt;
  std::optional<HttpResponse> response = stored ? decode(toString(*stored), request.url) : std::nullopt;
  if (!response) {
    // Not a reply this cache wrote for the URL: the network answers instead, and the
    // entry goes so that it neither is read again nor stands in the way of the next.
    log("URLCache", "cached reply " + file.string() + " is damaged (" +
                        (stored ? std::string("not a reply for ") + request.url : stored.error().description) +
                        "); it is dropped");
    std::error_code ec;
    // remove_all also clears a directory that occupies the file's name, even one that is not
    // empty.
    fs::remove_all(file, ec);
    return std::nullopt;
  }
  std::error_code ec;
  // The write time serves as the time of last use, which trimDiskLocked sorts by. A failure here
  // only makes the entry look older.
  fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
  memory_.put(request.url, *response, urlCacheEntryCost(request.url, *response));
  return response;
}

void URLCache::removeCachedResponseForRequest(const HttpRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  memory_.erase(request.url);
  std::error_code ec;
  std::filesystem::remove(fileFor(request.url), ec);
}

void URLCache::removeAllCachedResponses() {
  std::lock_guard<std::mutex> lock(mutex_);
  memory_.clear();
  std::error_code ec;
  // Removes the directory itself; the next store creates it again.
  std::filesystem::remove_all(directory_, ec);
}

std::size_t URLCache::currentMemoryUsage() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return memory_.cost();
}

std::size_t URLCache::currentDiskUsage() const {
  std::error_code ec;
  std::size_t total = 0;
  std::lock_guard<std::mutex> lock(mutex_);
  // If the directory does not exist, the iterator starts at its end and the result is 0.
  for (const auto& f : std::filesystem::directory_iterator(directory_, ec)) total += f.file_size(ec);
  return total;
}

}  // namespace platform
