// KeychainFile: where the keychain's items are kept: one JSON file, read fresh on every
// call and written atomically (temporary file, fsync, rename; mode 0600), under a lock
// that holds across threads (a mutex) and across processes (flock on a lock file beside
// it). An item that was stored is on the disk when the call returns (a saved password
// survives a crash or a power cut right after it); called on the main thread, the
// flushes run on the process's flusher while the call waits (Durability::BeforeReturn).
// A damaged file is never overwritten: it is moved aside with its reason logged, the
// call that found it fails with Decode, and later calls start from no items.
// Thread-safe.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/security/KeychainItem.h"

namespace platform {

class KeychainFile {
 public:
  explicit KeychainFile(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }

  // Loads the items and runs edit on them; when edit succeeds and sets `write`, the
  // items are stored. Gives the first status that is not Success.
  using Edit = std::function<KeychainStatus(std::vector<KeychainItem>& items, bool& write)>;
  KeychainStatus transact(const Edit& edit);

 private:
  KeychainStatus load(std::vector<KeychainItem>& items);
  KeychainStatus store(const std::vector<KeychainItem>& items);
  void quarantine(const std::string& reason);

  std::filesystem::path path_;
  std::filesystem::path lockPath_;
  std::mutex mutex_;
};

}  // namespace platform
