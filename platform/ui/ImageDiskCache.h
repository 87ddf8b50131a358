// ImageDiskCache: image bytes by URL in one SQLite database file, kept across
// launches. Past its capacity in bytes, the least recently used entries go first. The
// file holds nothing that cannot be fetched again, so a file that is not a readable
// database is replaced by an empty one rather than refused. Thread-safe (one
// connection behind a mutex).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class ImageDiskCache {
 public:
  // Creates the file and its directory when missing. `durable` (the app's setting):
  // the file comes through a power cut intact, though it may lose its last entries;
  // without it (tests) nothing is flushed.
  static Result<std::unique_ptr<ImageDiskCache>> open(const std::filesystem::path& file, std::size_t capacity,
                                                      bool durable = true);
  ~ImageDiskCache();
  ImageDiskCache(const ImageDiskCache&) = delete;
  ImageDiskCache& operator=(const ImageDiskCache&) = delete;

  // Nullopt on a miss; a read that fails is logged and reads as a miss.
  std::optional<Bytes> get(const std::string& key);
  // Bytes larger than the whole capacity are not kept (and that is no failure).
  Result<void> set(const std::string& key, const Bytes& data);
  Result<void> remove(const std::string& key);
  Result<void> removeAll();

  std::size_t capacity() const { return capacity_; }
  std::size_t totalBytes() const;
  std::size_t count() const;
  const std::filesystem::path& file() const { return file_; }

 private:
  ImageDiskCache(std::filesystem::path file, std::size_t capacity, sqlite3* db);
  static Result<std::unique_ptr<ImageDiskCache>> attempt(const std::filesystem::path& file, std::size_t capacity,
                                                         bool durable);
  Result<void> prepare();
  std::optional<std::size_t> storedSizeLocked(const std::string& key);
  Result<void> trimLocked();
  Result<void> removeLocked(const std::string& key, std::size_t size);
  bool reloadTotalsLocked();
  Result<void> markUsesLocked();
  Error failure(const char* what) const;

  const std::filesystem::path file_;
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  sqlite3* db_;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* touch_ = nullptr;
  sqlite3_stmt* sizeOf_ = nullptr;
  sqlite3_stmt* putEntry_ = nullptr;
  sqlite3_stmt* putBlob_ = nullptr;
  sqlite3_stmt* deleteEntry_ = nullptr;
  sqlite3_stmt* deleteBlob_ = nullptr;
  sqlite3_stmt* oldest_ = nullptr;
  std::int64_t lastAccess_ = 0;  // entries carry an access sequence: the clock may stand still
  std::unordered_map<std::string, std::int64_t> uses_;  // marks of use not yet written
  std::size_t totalBytes_ = 0;
  std::size_t count_ = 0;
};

}  // namespace platform
