#include "platform/ui/ImageDiskCache.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/foundation/Log.h"

namespace platform {

namespace {

constexpr const char* kLogTag = "ImageCache";

// Resets a statement whatever way its step ended, so it never keeps a read open.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
  ~StatementUse() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* s_;
};

void removeDatabaseFiles(const std::filesystem::path& file) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + suffix, ec);
}

int bindText(sqlite3_stmt* s, int at, const std::string& text) {
  return sqlite3_bind_text(s, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

ImageDiskCache::ImageDiskCache(std::filesystem::path file, std::size_t capacity, sqlite3* db)
    : file_(std::move(file)), capacity_(capacity), db_(db) {}

ImageDiskCache::~ImageDiskCache() {
  for (sqlite3_stmt* s : {select_, touch_, sizeOf_, upsert_, delete_, oldest_}) sqlite3_finalize(s);
  sqlite3_close(db_);
}

Error ImageDiskCache::failure(const char* what) const {
  return makeError(ErrorDomain::kFile, ErrorCode::Failed,
                   std::string("image cache ") + file_.string() + ": " + what + ": " + sqlite3_errmsg(db_));
}

Result<std::unique_ptr<ImageDiskCache>> ImageDiskCache::open(const std::filesystem::path& file, std::size_t capacity,
                                                              bool durable) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return posixError(ec.value(), "image cache directory " + file.parent_path().string());
  auto cache = attempt(file, capacity, durable);
  if (cache) return cache;
  log(kLogTag, cache.error().description + "; starting an empty cache");
  removeDatabaseFiles(file);
  return attempt(file, capacity, durable);
}

Result<std::unique_ptr<ImageDiskCache>> ImageDiskCache::attempt(const std::filesystem::path& file, std::size_t capacity,
                                                                 bool durable) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The cache owns the handle from here, even a failed one, so it is always closed.
  std::unique_ptr<ImageDiskCache> cache(new ImageDiskCache(file, capacity, db));
  if (rc != SQLITE_OK) return cache->failure("open");
  sqlite3_busy_timeout(db, 2000);
  std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") + (durable ? "NORMAL" : "OFF") +
                      ";"
                      "CREATE TABLE IF NOT EXISTS images (key TEXT PRIMARY KEY, data BLOB NOT NULL,"
                      " size INTEGER NOT NULL, access INTEGER NOT NULL);"
                      "CREATE INDEX IF NOT EXISTS images_access ON images(access);";
  if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return cache->failure("set-up");
  if (auto prepared = cache->prepare(); !prepared) return prepared.error();
  return cache;
}

Result<void> ImageDiskCache::prepare() {
  struct {
    sqlite3_stmt** slot;
    const char* sql;
  } statements[] = {
      {&select_, "SELECT data FROM images WHERE key = ?1"},
      {&touch_, "UPDATE images SET access = ?1 WHERE key = ?2"},
      {&sizeOf_, "SELECT size FROM images WHERE key = ?1"},
      {&upsert_, "INSERT OR REPLACE INTO images (key, data, size, access) VALUES (?1, ?2, ?3, ?4)"},
      {&delete_, "DELETE FROM images WHERE key = ?1"},
      {&oldest_, "SELECT key, size FROM images ORDER BY access LIMIT 1"},
  };
  for (auto& s : statements)
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) != SQLITE_OK)
      return failure("prepare");

  sqlite3_stmt* totals = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT COUNT(*), TOTAL(size), COALESCE(MAX(access), 0) FROM images", -1, &totals,
                         nullptr) != SQLITE_OK)
    return failure("prepare");
  int rc = sqlite3_step(totals);
  if (rc == SQLITE_ROW) {
    count_ = static_cast<std::size_t>(sqlite3_column_int64(totals, 0));
    totalBytes_ = static_cast<std::size_t>(sqlite3_column_double(totals, 1));
    lastAccess_ = sqlite3_column_int64(totals, 2);
  }
  sqlite3_finalize(totals);
  if (rc != SQLITE_ROW) return failure("read totals");
  return {};
}

std::optional<std::size_t> ImageDiskCache::storedSizeLocked(const std::string& key) {
  StatementUse use(sizeOf_);
  bindText(sizeOf_, 1, key);
  if (sqlite3_step(sizeOf_) != SQLITE_ROW) return std::nullopt;
  return static_cast<std::size_t>(sqlite3_column_int64(sizeOf_, 0));
}

std::optional<Bytes> ImageDiskCache::get(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  Bytes data;
  {
    StatementUse use(select_);
    bindText(select_, 1, key);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
      log(kLogTag, failure("read").description);
      return std::nullopt;
    }
    auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(select_, 0));
    if (blob) data.assign(blob, blob + sqlite3_column_bytes(select_, 0));
  }
  StatementUse use(touch_);
  sqlite3_bind_int64(touch_, 1, ++lastAccess_);
  bindText(touch_, 2, key);
  if (sqlite3_step(touch_) != SQLITE_DONE) log(kLogTag, failure("mark use").description);
  return data;
}

Result<void> ImageDiskCache::set(const std::string& key, const Bytes& data) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto old = storedSizeLocked(key);
  // A stale copy must not outlive the one that replaced it.
  if (data.size() > capacity_) return old ? removeLocked(key, *old) : Result<void>();
  {
    StatementUse use(upsert_);
    bindText(upsert_, 1, key);
    if (data.empty())
      sqlite3_bind_zeroblob(upsert_, 2, 0);
    else
      sqlite3_bind_blob64(upsert_, 2, data.data(), data.size(), SQLITE_STATIC);
    sqlite3_bind_int64(upsert_, 3, static_cast<sqlite3_int64>(data.size()));
    sqlite3_bind_int64(upsert_, 4, ++lastAccess_);
    if (sqlite3_step(upsert_) != SQLITE_DONE) return failure("write");
  }
  if (old) {
    totalBytes_ -= *old;
  } else {
    ++count_;
  }
  totalBytes_ += data.size();
  return trimLocked();
}

Result<void> ImageDiskCache::trimLocked() {
  while (totalBytes_ > capacity_) {
    std::string key;
    std::size_t size = 0;
    {
      StatementUse use(oldest_);
      if (sqlite3_step(oldest_) != SQLITE_ROW) return failure("find the oldest entry");
      key.assign(reinterpret_cast<const char*>(sqlite3_column_text(oldest_, 0)),
                 static_cast<std::size_t>(sqlite3_column_bytes(oldest_, 0)));
      size = static_cast<std::size_t>(sqlite3_column_int64(oldest_, 1));
    }
    if (auto removed = removeLocked(key, size); !removed) return removed;
  }
  return {};
}

Result<void> ImageDiskCache::removeLocked(const std::string& key, std::size_t size) {
  StatementUse use(delete_);
  bindText(delete_, 1, key);
  if (sqlite3_step(delete_) != SQLITE_DONE) return failure("delete");
  totalBytes_ -= size;
  --count_;
  return {};
}

Result<void> ImageDiskCache::remove(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto old = storedSizeLocked(key);
  return old ? removeLocked(key, *old) : Result<void>();
}

Result<void> ImageDiskCache::removeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (sqlite3_exec(db_, "DELETE FROM images", nullptr, nullptr, nullptr) != SQLITE_OK) return failure("clear");
  totalBytes_ = 0;
  count_ = 0;
  return {};
}

std::size_t ImageDiskCache::totalBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return totalBytes_;
}

std::size_t ImageDiskCache::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

}  // namespace platform
