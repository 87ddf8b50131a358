// UserDefaults: the app's small persistent key-value store, one per app (the current
// process's bundle id), kept as a binary property list at
// <container>/Library/Preferences/<bundle id>.plist, file mode 0600.
//
// Reads look in the app's own values, then in the registration domain
// (registerDefaults, never stored). Changes are in memory until synchronize(), which
// replaces the file atomically: once it returns true, the changes survive the app's
// crash and a relaunch sees them. They reach the disk (survive a power cut) before it
// returns when called off the main thread; on the main thread, which never waits for
// the disk, the process's flusher flushes them just after, one flush for any number of
// synchronize() calls that wait for it. The process writes pending changes when it
// ends, and flushes them before it is gone. A failed write keeps the old file whole
// and the changes pending. A file that cannot be used (damaged, empty, not a dictionary, a
// directory, unreadable) is moved aside as "<name>.damaged-<time>-<n>", logged, and the
// app starts with no values. Values must be property-list values: setting a string that is not UTF-8
// (or holds NUL) is refused and logged, nulls inside containers are dropped (they
// read the same as missing), setting none or null removes the key. Thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

class Process;

class UserDefaults {
 public:
  explicit UserDefaults(Process& process);
  ~UserDefaults();  // writes pending changes
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  static UserDefaults& standardUserDefaults();  // the current process's

  // The value in the app's domain, else in the registration domain, else none.
  Value objectForKey(std::string_view key) const;
  // A string as it is, a number in its text form; else nullopt.
  std::optional<std::string> stringForKey(std::string_view key) const;
  // Numbers, booleans and numeric strings by the loose rules of Value; else 0 / false.
  std::int64_t integerForKey(std::string_view key) const;
  bool boolForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  std::optional<Bytes> dataForKey(std::string_view key) const;
  // The value when it is a dictionary / an array; else none.
  Value dictionaryForKey(std::string_view key) const;
  Value arrayForKey(std::string_view key) const;

  // False (and logged) when the value cannot be stored; the key is then unchanged.
  bool setObject(const Value& value, std::string_view key);
  void removeObjectForKey(std::string_view key);
  // Entries here are answered when the app's domain has no value; existing entries are replaced.
  void registerDefaults(const Dictionary& defaults);

  // Writes pending changes; true when nothing is pending afterwards.
  bool synchronize();

  const std::filesystem::path& filePath() const { return path_; }

 private:
  void load();
  bool writeLocked();

  std::filesystem::path path_;
  mutable std::mutex mutex_;
  Dictionary values_;
  Dictionary registered_;
  bool dirty_ = false;
};

}  // namespace platform
