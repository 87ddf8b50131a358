// SharedFile: a small JSON document under the device root that several processes
// read and change (the pasteboards, the device's identifiers). Every access takes
// the object's mutex and an exclusive lock on a lock file beside the document, and
// re-reads it, so processes sharing a device root see each other's changes. A change
// goes to a temporary file that then replaces the document (mode 0600): no reader
// ever sees half a document, and a change survives the app's crash once update()
// returns. It reaches the disk as writeFileAtomically's Durability::AsProcess has it:
// before update() returns off the main thread, just after it on the main thread. A
// document that cannot be read is logged, kept beside it as
// "<name>.damaged-<time>-<n>" and reads as empty. Thread-safe.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

class SharedFile {
 public:
  SharedFile(std::filesystem::path path, std::string logTag);
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The document: a dictionary, empty when the file is missing or unreadable.
  Value read() const;
  // Runs `change` on the current document under the lock and writes the result back
  // when it returns true. Returns false (and logs) when the document could not be
  // locked or written; the file then keeps what it held.
  bool update(const std::function<bool(Value&)>& change);

 private:
  class Lock;
  Value load() const;
  bool store(const Value& document) const;

  std::filesystem::path path_;
  std::string logTag_;
  mutable std::mutex mutex_;
};

}  // namespace platform
