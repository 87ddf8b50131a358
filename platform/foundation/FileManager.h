// FileManager: the app's container directories (Documents, Library, Library/Caches,
// tmp under apps/<bundle id>/ of the device root) and the file operations the client
// uses on them. Failures are Results, in the POSIX domain with the errno value; nothing throws.
// Listings are sorted by name so that "the first entry" is the same on every run.
// One per process (defaultManager()); stateless apart from the container, thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

namespace platform {

class Process;

struct FileAttributes {
  std::uint64_t size = 0;
  Date modificationDate;
  bool isDirectory = false;
};

class FileManager {
 public:
  using Path = std::filesystem::path;

  explicit FileManager(Process& process);
  static FileManager& defaultManager();  // the current process's

  const Path& homeDirectory() const { return home_; }  // the app's container
  Path documentsDirectory() const { return home_ / "Documents"; }
  Path libraryDirectory() const { return home_ / "Library"; }
  Path cachesDirectory() const { return home_ / "Library" / "Caches"; }
  Path temporaryDirectory() const { return home_ / "tmp"; }

  bool fileExistsAtPath(const Path& path, bool* isDirectory = nullptr) const;
  // Without intermediates the parent must exist; an existing directory is success.
  Result<void> createDirectoryAtPath(const Path& path, bool withIntermediateDirectories) const;
  // Replaces the file atomically; the parent directory must exist.
  Result<void> createFileAtPath(const Path& path, const Bytes& contents) const;
  // Non-atomic writes truncate and write in place (for files that may be lost whole).
  Result<void> writeToFile(const Path& path, const Bytes& contents, bool atomically) const;
  Result<Bytes> contentsAtPath(const Path& path) const;
  // Removes a file or a whole directory tree; a missing item is an error.
  Result<void> removeItemAtPath(const Path& path) const;
  // Entry names directly inside the directory.
  Result<std::vector<std::string>> contentsOfDirectoryAtPath(const Path& path) const;
  // Every entry below the directory as a relative path ("a", "a/b.txt"), depth first.
  Result<std::vector<std::string>> subpathsOfDirectoryAtPath(const Path& path) const;
  Result<FileAttributes> attributesOfItemAtPath(const Path& path) const;

 private:
  Path home_;
};

}  // namespace platform
