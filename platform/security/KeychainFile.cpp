/*
 * Runs every keychain access as one locked cycle: transact takes the mutex and then the lock file,
 * load reads and decodes the JSON, the caller's edit works on the decoded items, and store encodes
 * and replaces the whole file if asked. The first step that fails ends the cycle, so a file that
 * did not decode is never written over. Damage found by load goes through quarantine, which moves
 * the file aside and logs why. encode and decodeItems share one field table and must stay mirror
 * images.
 */
#include "platform/security/KeychainFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"

namespace platform {

namespace {

constexpr std::string_view kKeychainFileTag = "Keychain";
constexpr std::int64_t kFormatVersion = 1;

struct Field {
  const char* key;
  std::optional<std::string> KeychainAttributes::*member;
};
// Drives both writing and reading, so a new text attribute needs a single row here. The keys are
// part of the file format: decodeItems looks up only these, and a value under another key is
// skipped and gone after the next store.
constexpr Field kTextFields[] = {
    {"service", &KeychainAttributes::service}, {"account", &KeychainAttributes::account},
    {"accessGroup", &KeychainAttributes::accessGroup}, {"generic", &KeychainAttributes::generic},
    {"label", &KeychainAttributes::label}, {"description", &KeychainAttributes::description},
};

std::string errnoText(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

Value encode(const std::vector<KeychainItem>& items) {
  Value list = Value::array();
  for (const KeychainItem& item : items) {
    Value v = Value::dictionary();
    for (const Field& f : kTextFields)
      if (const auto& text = item.attributes.*f.member) v.set(f.key, *text);
    // Stored by name, so the order of the enumerators does not matter to existing files.
    // Attributes an item lacks are left out, not written as "", and so load as missing again.
    if (item.attributes.accessible) v.set("accessible", accessibilityName(*item.attributes.accessible));
    if (item.data) v.set("data", base64Encode(*item.data));
    list.push(std::move(v));
  }
  return Value{{"version", kFormatVersion}, {"items", std::move(list)}};
}

// The items, or a reason in `error`.
std::vector<KeychainItem> decodeItems(const Value& items, std::string& error) {
  // One bad item rejects the whole list. The items decoded before it are still returned, so the
  // caller has to look at `error` before using the result.
  std::vector<KeychainItem> out;
  if (!items.isArray()) {
    error = "\"items\" is not a list";
    return out;
  }
  for (const Value& v : items.asArray()) {
    if (!v.isDictionary()) {
      error = "an item is not a dictionary";
      return out;
    }
    KeychainItem item;
    for (const Field& f : kTextFields) {
      const Value& text = v[f.key];
      if (text.isNone()) continue;
      if (!text.isString()) {
        error = std::string("an item's \"") + f.key + "\" is not text";
        return out;
      }
      item.attributes.*f.member = *text.string();
    }
    if (const Value& a = v["accessible"]; !a.isNone()) {
      // A value that is not text and a name that is not in the table both end as nullopt, and so
      // as the same error.
      item.attributes.accessible = a.isString() ? accessibilityFromName(*a.string()) : std::nullopt;
      if (!item.attributes.accessible) {
        error = "an item has an unknown accessibility";
        return out;
      }
    }
    if (const Value& d = v["data"]; !d.isNone()) {
      item.data = d.isString() ? base64Decode(*d.string()) : std::nullopt;
      if (!item.data) {
        error = "an item's data is not Base64";
        return out;
      }
    }
    out.push_back(std::move(item));
  }
  return out;
}

// flock on a file of its own: the data file is replaced by rename, so a lock on it
// would not be seen by a process that opens the new one.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& path) {
    // O_CLOEXEC keeps the descriptor out of programs this process starts; an inherited copy would
    // hold the lock on after the destructor closes ours.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    // A signal can interrupt the wait for the lock, in which case it is simply tried again; on
    // other errors fd_ goes back to -1, which held() reports as no lock.
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

KeychainFile::KeychainFile(std::filesystem::path path)
    : path_(std::move(path)), lockPath_(path_.string() + ".lock") {}

// The mutex is not recursive, so an edit that calls transact on the same object would block
// forever. Both locks span load, edit and store; releasing them between the steps would let
// another writer's change be overwritten by this older copy.
KeychainStatus KeychainFile::transact(const Edit& edit) {
  std::lock_guard<std::mutex> guard(mutex_);
  std::error_code ec;
  std::filesystem::path dir = path_.parent_path();
  if (!dir.empty() && !std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    // Only a directory created here is narrowed to its owner; one that already exists keeps its
    // permissions.
    if (!ec) std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    if (ec) {
      log(kKeychainFileTag, "cannot create " + dir.string() + ": " + ec.message());
      return KeychainStatus::IO;
    }
  }
  FileLock lock(lockPath_);
  if (!lock.held()) {
    log(kKeychainFileTag, errnoText("cannot lock", lockPath_));
    return KeychainStatus::IO;
  }
  std::vector<KeychainItem> items;
  if (KeychainStatus s = load(items); s != KeychainStatus::Success) return s;
  bool write = false;
  if (KeychainStatus s = edit(items, write); s != KeychainStatus::Success) return s;
  return write ? store(items) : KeychainStatus::Success;
}

KeychainStatus KeychainFile::load(std::vector<KeychainItem>& items) {
  items.clear();
  Result<Bytes> bytes = readWholeFile(path_);
  if (!bytes) {
    // No file yet means an empty keychain, so the first add can go ahead and create it.
    if (isMissingFile(bytes.error())) return KeychainStatus::Success;
    log(kKeychainFileTag, bytes.error().description);
    return KeychainStatus::IO;
  }

  Result<Value> root = Value::fromJSON(toString(*bytes));
  if (!root || !root->isDictionary()) {
    quarantine(root ? "not a dictionary" : "not JSON: " + root.error().description);
    return KeychainStatus::Decode;
  }
  const Value& version = (*root)["version"];
  // The version is judged before the items, so a newer layout is not mistaken for damage. With
  // kFormatVersion 1, a version of 0 or the text "1" is quarantined, while 2 passes here and is
  // refused below with the file left in place.
  if (version.type() != Value::Type::Int || version.integerValue() < kFormatVersion) {
    quarantine("no format version");
    return KeychainStatus::Decode;
  }
  if (version.integerValue() > kFormatVersion) {
    // Written by newer software: not damaged, so leave it where it is for that software.
    log(kKeychainFileTag, path_.string() + " has format version " + std::to_string(version.integerValue()) +
                              ", newer than this build reads; the keychain is unavailable");
    return KeychainStatus::Decode;
  }
  std::string error;
  items = decodeItems((*root)["items"], error);
  if (!error.empty()) {
    items.clear();
    quarantine(error);
    return KeychainStatus::Decode;
  }
  return KeychainStatus::Success;
}

// When the move fails the file stays where it is, so later calls find the same damage and fail
// with Decode too, instead of starting from no items.
void KeychainFile::quarantine(const std::string& reason) {
  Result<std::filesystem::path> aside = moveDamagedFileAside(path_);
  if (!aside) {
    log(kKeychainFileTag,
        "keychain file " + path_.string() + " is damaged (" + reason + ") and stays: " + aside.error().description);
    return;
  }
  log(kKeychainFileTag, "keychain file " + path_.string() + " is damaged (" + reason + "); kept as " + aside->string() +
                            ", the keychain starts again with no items");
}

KeychainStatus KeychainFile::store(const std::vector<KeychainItem>& items) {
  // Writes the full list each time, not just the changed item. Must run under the locks transact
  // holds.
  std::string text = encode(items).toJSON({.pretty = true});
  Result<void> written = writeFileAtomically(path_, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                             0600, Durability::BeforeReturn);
  if (written) return KeychainStatus::Success;
  log(kKeychainFileTag, written.error().description);
  return KeychainStatus::IO;
}

}  // namespace platform
