#include "platform/device/SharedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string errnoText() { return std::strerror(errno); }

bool ensureDirectory(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return false;
  // Device state is private to the device's user.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
  return fs::is_directory(dir, ec);
}

}  // namespace

// The cross-process half of the lock: flock on "<document>.lock". The lock file is
// never replaced, unlike the document, so every process locks the same inode.
class SharedFile::Lock {
 public:
  Lock(const fs::path& document, const std::string& tag) {
    if (!ensureDirectory(document.parent_path())) {
      log(tag, "cannot create " + document.parent_path().string());
      return;
    }
    fs::path lockPath = document;
    lockPath += ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      log(tag, "cannot open " + lockPath.string() + ": " + errnoText());
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      log(tag, "cannot lock " + lockPath.string() + ": " + errnoText());
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
  ~Lock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the flock
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

SharedFile::SharedFile(fs::path path, std::string logTag) : path_(std::move(path)), logTag_(std::move(logTag)) {}

Value SharedFile::read() const {
  std::lock_guard<std::mutex> guard(mutex_);
  Lock lock(path_, logTag_);
  if (!lock.held()) return Value::dictionary();
  return load();
}

bool SharedFile::update(const std::function<bool(Value&)>& change) {
  std::lock_guard<std::mutex> guard(mutex_);
  Lock lock(path_, logTag_);
  if (!lock.held()) return false;
  Value document = load();
  if (!change(document)) return true;
  return store(document);
}

Value SharedFile::load() const {
  Result<Bytes> bytes = readWholeFile(path_);
  if (!bytes && isMissingFile(bytes.error())) return Value::dictionary();
  std::string error;
  if (bytes) {
    auto parsed = Value::fromJSON(toString(*bytes));
    if (parsed && parsed->isDictionary()) return *parsed;
    error = parsed ? "not a JSON object" : parsed.error().description;
  } else {
    error = bytes.error().description;
  }
  // Kept for inspection rather than silently overwritten by the next change.
  log(logTag_, path_.string() + " is unreadable (" + error + "); " + keepDamagedFileAside(path_));
  return Value::dictionary();
}

bool SharedFile::store(const Value& document) const {
  std::string text = document.toJSON();
  Result<void> written =
      writeFileAtomically(path_, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0600);
  if (written) return true;
  log(logTag_, written.error().description);
  return false;
}

}  // namespace platform
