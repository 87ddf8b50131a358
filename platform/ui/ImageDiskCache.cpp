/*
 * Stores image bytes by key in an SQLite file and evicts the least recently used entries once
 * their sizes exceed a capacity. open() creates or rebuilds the file, attempt() sets up the
 * connection, and prepare() compiles the statements and loads the totals. Reads note their use in
 * uses_; later transactions write those marks to the entries table, whose access order decides
 * what is trimmed. count_ and totalBytes_ mirror that table in memory. The connection is opened
 * without SQLite's own lock, so mutex_ serialises its use, and methods ending in Locked expect
 * exclusive access.
 */
#include "platform/ui/ImageDiskCache.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/foundation/Log.h"

namespace platform {

namespace {

constexpr const char* kImageDiskCacheTag = "ImageCache";
// Each pending mark stands for a distinct key, so repeated reads of one image do not bring the
// flush nearer.
constexpr std::size_t kUsesKept = 64;

// The file's layout, in its user_version. Entries (small rows, rewritten on every
// use) are kept apart from the bytes, so marking a use never rewrites an image.
constexpr int kLayoutVersion = 1;
// user_version comes last: if the set-up stops halfway, the file has tables but still version 0,
// which attempt() rejects and open() replaces with an empty cache.
constexpr const char* kLayout =
    "CREATE TABLE entries (key TEXT PRIMARY KEY, size INTEGER NOT NULL, access INTEGER NOT NULL);"
    "CREATE INDEX entries_access ON entries(access);"
    "CREATE TABLE blobs (key TEXT PRIMARY KEY, data BLOB NOT NULL);"
    "PRAGMA user_version = 1;";

// Resets a statement whatever way its step ended, so it never keeps a read open.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
  ~StatementUse() {
    // The reset only repeats the step's error, which callers check themselves. Clearing the
    // bindings also drops the pointer to a caller's buffer bound with SQLITE_STATIC.
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* s_;
};

// Rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) { began_ = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK; }
  ~Transaction() {
    if (began_ && !committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool began() const { return began_; }
  // A failed COMMIT leaves committed_ false, so the destructor still rolls back.
  bool commit() { return committed_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK; }

 private:
  sqlite3* db_;
  bool began_ = false;
  bool committed_ = false;
};

void removeDatabaseFiles(const std::filesystem::path& file) {
  std::error_code ec;
  // The side files go too, since a leftover WAL or journal belongs to the deleted database.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + suffix, ec);
}

int bindText(sqlite3_stmt* s, int at, const std::string& text) {
  return sqlite3_bind_text(s, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The first column of a one-row query, or nullopt.
std::optional<sqlite3_int64> queryInt(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  std::optional<sqlite3_int64> out;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    out = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return out;
}

}  // namespace

ImageDiskCache::ImageDiskCache(std::filesystem::path file, std::size_t capacity, sqlite3* db)
    : file_(std::move(file)), capacity_(capacity), db_(db) {}

ImageDiskCache::~ImageDiskCache() {
  // Pending marks are written first because they need a prepared statement. The statements must
  // then be finalized before sqlite3_close, which refuses a connection with live ones. A
  // half-built cache has no marks, and finalizing its null statements does nothing.
  if (!uses_.empty()) {
    Transaction transaction(db_);
    if (!transaction.began() || !markUsesLocked() || !transaction.commit())
      log(kImageDiskCacheTag, "image cache " + file_.string() + ": uses since the last write are not kept");
  }
  for (sqlite3_stmt* s : {select_, touch_, sizeOf_, putEntry_, putBlob_, deleteEntry_, deleteBlob_, oldest_})
    sqlite3_finalize(s);
  sqlite3_close(db_);
}

// sqlite3_errmsg describes the most recent call on the connection, so build the error before
// making another one.
Error ImageDiskCache::failure(const char* what) const {
  return makeError(ErrorDomain::kFile, ErrorCode::Failed,
                   std::string("image cache ") + file_.string() + ": " + what + ": " + sqlite3_errmsg(db_));
}

Result<std::unique_ptr<ImageDiskCache>> ImageDiskCache::open(const std::filesystem::path& file, std::size_t capacity,
                                                              bool durable) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Without a directory a rebuild cannot help, so this returns before any file is removed.
  if (ec) return posixError(ec.value(), "image cache directory " + file.parent_path().string());
  auto cache = attempt(file, capacity, durable);
  if (cache) return cache;
  log(kImageDiskCacheTag, cache.error().description + "; starting an empty cache");
  // The failed attempt has already closed its handle, so the files can go. The second result is
  // returned as it is, without a further retry.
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
  // The sync level first: set after the switch to WAL, the switch itself (and the new
  // file's first pages) would be flushed at the default, fullest level.
  std::string pragmas =
      std::string("PRAGMA synchronous=") + (durable ? "NORMAL" : "OFF") + "; PRAGMA journal_mode=WAL;";
  if (sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return cache->failure("set-up");
  auto version = queryInt(db, "PRAGMA user_version");
  auto objects = queryInt(db, "SELECT COUNT(*) FROM sqlite_master");
  if (!version || !objects) return cache->failure("read the layout");
  // Version 0 with no objects is a new file. Version 0 with tables present falls to the next
  // branch and is refused, just as version 2 would be.
  if (*version == 0 && *objects == 0) {
    if (sqlite3_exec(db, kLayout, nullptr, nullptr, nullptr) != SQLITE_OK) return cache->failure("lay out");
  } else if (*version != kLayoutVersion) {
    return makeError(ErrorDomain::kFile, ErrorCode::Unsupported,
                     "image cache " + file.string() + ": a layout of another version");
  }
  if (auto prepared = cache->prepare(); !prepared) return prepared.error();
  return cache;
}

Result<void> ImageDiskCache::prepare() {
  struct {
    sqlite3_stmt** slot;
    const char* sql;
  } statements[] = {
      {&select_, "SELECT data FROM blobs WHERE key = ?1"},
      {&touch_, "UPDATE entries SET access = ?1 WHERE key = ?2"},
      {&sizeOf_, "SELECT size FROM entries WHERE key = ?1"},
      {&putEntry_, "INSERT OR REPLACE INTO entries (key, size, access) VALUES (?1, ?2, ?3)"},
      {&putBlob_, "INSERT OR REPLACE INTO blobs (key, data) VALUES (?1, ?2)"},
      {&deleteEntry_, "DELETE FROM entries WHERE key = ?1"},
      {&deleteBlob_, "DELETE FROM blobs WHERE key = ?1"},
      {&oldest_, "SELECT key, size FROM entries ORDER BY access LIMIT 1"},
  };
  // If one fails, those already compiled sit in their members and are finalized when the cache is
  // destroyed.
  for (auto& s : statements)
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) != SQLITE_OK)
      return failure("prepare");
  auto last = queryInt(db_, "SELECT COALESCE(MAX(access), 0) FROM entries");
  if (!last || !reloadTotalsLocked()) return failure("read totals");
  // Access numbers are a counter, not a time: if the highest stored one is 41, the next use gets
  // 42, so the order of use carries on across restarts.
  lastAccess_ = *last;
  return {};
}

bool ImageDiskCache::reloadTotalsLocked() {
  auto count = queryInt(db_, "SELECT COUNT(*) FROM entries");
  auto total = queryInt(db_, "SELECT COALESCE(SUM(size), 0) FROM entries");
  if (!count || !total) return false;
  count_ = static_cast<std::size_t>(*count);
  totalBytes_ = static_cast<std::size_t>(*total);
  return true;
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
    // The inner scope ends the read before marks are written. The blob pointer dies with the
    // reset, so the bytes are copied out first.
    StatementUse use(select_);
    bindText(select_, 1, key);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
      log(kImageDiskCacheTag, failure("read").description);
      return std::nullopt;
    }
    auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(select_, 0));
    // SQLite returns a null pointer for a zero-length blob; the result is then empty bytes, not
    // nullopt.
    if (blob) data.assign(blob, blob + sqlite3_column_bytes(select_, 0));
  }
  // Marking a use is a write; reads stay reads by keeping the marks until the next
  // write, the close, or until enough have gathered.
  uses_[key] = ++lastAccess_;
  if (uses_.size() >= kUsesKept) {
    Transaction transaction(db_);
    auto marked = transaction.began() ? markUsesLocked() : Result<void>(failure("begin"));
    if (marked && !transaction.commit()) marked = failure("commit");
    if (!marked) log(kImageDiskCacheTag, marked.error().description);
  }
  return data;
}

// The caller supplies the transaction. A mark whose entry is gone updates no row and still counts
// as done; an error leaves uses_ as it is.
Result<void> ImageDiskCache::markUsesLocked() {
  for (const auto& [key, access] : uses_) {
    StatementUse use(touch_);
    sqlite3_bind_int64(touch_, 1, access);
    bindText(touch_, 2, key);
    if (sqlite3_step(touch_) != SQLITE_DONE) return failure("mark use");
  }
  uses_.clear();
  return {};
}

Result<void> ImageDiskCache::set(const std::string& key, const Bytes& data) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The lambda's scope ends the transaction, and so any rollback, before the totals are reloaded
  // below.
  auto changed = [&]() -> Result<void> {
    Transaction transaction(db_);
    if (!transaction.began()) return failure("begin");
    // Trimming goes by the marks of use, so they must all be in.
    if (auto marked = markUsesLocked(); !marked) return marked;
    auto old = storedSizeLocked(key);
    // Bytes beyond the whole capacity are not kept, nor a stale copy they replace.
    if (data.size() > capacity_) {
      if (old)
        if (auto removed = removeLocked(key, *old); !removed) return removed;
    } else {
      {
        StatementUse use(putEntry_);
        bindText(putEntry_, 1, key);
        sqlite3_bind_int64(putEntry_, 2, static_cast<sqlite3_int64>(data.size()));
        sqlite3_bind_int64(putEntry_, 3, ++lastAccess_);
        if (sqlite3_step(putEntry_) != SQLITE_DONE) return failure("write");
      }
      {
        StatementUse use(putBlob_);
        bindText(putBlob_, 1, key);
        // An empty vector may hand out a null pointer, which SQLite would bind as NULL and the NOT
        // NULL column would refuse.
        if (data.empty())
          sqlite3_bind_zeroblob(putBlob_, 2, 0);
        else
          sqlite3_bind_blob64(putBlob_, 2, data.data(), data.size(), SQLITE_STATIC);
        if (sqlite3_step(putBlob_) != SQLITE_DONE) return failure("write");
      }
      // The total includes the old size, so subtracting first cannot wrap. With 90 bytes held and
      // a capacity of 100, replacing 30 by 50 gives 110, and trimming follows.
      totalBytes_ = totalBytes_ - old.value_or(0) + data.size();
      if (!old) ++count_;
      if (auto trimmed = trimLocked(); !trimmed) return trimmed;
    }
    if (!transaction.commit()) return failure("commit");
    return {};
  }();
  // A rolled-back change leaves the totals to be read again from the file.
  if (!changed) reloadTotalsLocked();
  return changed;
}

// The entry set() has just written survives: it has the highest access number and fits the
// capacity alone, so removing older entries is enough.
Result<void> ImageDiskCache::trimLocked() {
  while (totalBytes_ > capacity_) {
    std::string key;
    std::size_t size = 0;
    {
      StatementUse use(oldest_);
      // No row while the total is above capacity means the totals disagree with the table; the
      // error makes set() roll back and reload them.
      if (sqlite3_step(oldest_) != SQLITE_ROW) return failure("find the oldest entry");
      key.assign(reinterpret_cast<const char*>(sqlite3_column_text(oldest_, 0)),
                 static_cast<std::size_t>(sqlite3_column_bytes(oldest_, 0)));
      size = static_cast<std::size_t>(sqlite3_column_int64(oldest_, 1));
    }
    if (auto removed = removeLocked(key, size); !removed) return removed;
  }
  return {};
}

// Runs inside the caller's transaction. The key must have an entry and size must be its stored
// size, or the totals drift from the table.
Result<void> ImageDiskCache::removeLocked(const std::string& key, std::size_t size) {
  uses_.erase(key);
  for (sqlite3_stmt* s : {deleteEntry_, deleteBlob_}) {
    StatementUse use(s);
    bindText(s, 1, key);
    if (sqlite3_step(s) != SQLITE_DONE) return failure("delete");
  }
  totalBytes_ -= size;
  --count_;
  return {};
}

Result<void> ImageDiskCache::remove(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  Transaction transaction(db_);
  if (!transaction.began()) return failure("begin");
  auto old = storedSizeLocked(key);
  // An absent key counts as success; the transaction, with nothing written, is rolled back on
  // return.
  if (!old) return {};
  auto removed = removeLocked(key, *old);
  if (removed && !transaction.commit()) removed = failure("commit");
  if (!removed) reloadTotalsLocked();
  return removed;
}

Result<void> ImageDiskCache::removeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (sqlite3_exec(db_, "BEGIN; DELETE FROM entries; DELETE FROM blobs; COMMIT;", nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    // The message is taken before ROLLBACK replaces it. The rollback is needed because a failing
    // statement stops the batch before its COMMIT.
    auto error = failure("clear");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    reloadTotalsLocked();
    return error;
  }
  totalBytes_ = 0;
  count_ = 0;
  uses_.clear();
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
