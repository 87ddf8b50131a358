// Bundle: a directory of resources. The main bundle is the app's resources directory
// (ProcessOptions::bundleDir); resource bundles are "*.bundle" directories inside it.
// Info.plist is read once, on first use; a missing or unreadable one reads as no
// info dictionary (and is logged when it exists but does not parse).
// Resource lookups read the directory each time. Thread-safe.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

class Process;

class Bundle {
 public:
  using Path = std::filesystem::path;

  explicit Bundle(Path path);
  explicit Bundle(Process& process);  // the main bundle of that process
  static Bundle& mainBundle();        // the current process's
  // Nullptr when the path is not a directory.
  static std::shared_ptr<Bundle> bundleWithPath(const Path& path);

  const Path& bundlePath() const { return path_; }
  const Path& resourcePath() const { return path_; }

  // The parsed Info.plist: a dictionary, or none when missing or not a dictionary.
  const Value& infoDictionary() const;
  const Value& objectForInfoDictionaryKey(std::string_view key) const;
  // Info.plist "CFBundleIdentifier", when it is a string.
  std::optional<std::string> bundleIdentifier() const;

  // "<name>.<type>" (or just name when type is empty) in the bundle or in the given
  // sub-directory of it; a directory counts, so ("WCSDK", "bundle") finds a resource
  // bundle. Nullopt for an empty name or a missing resource.
  std::optional<Path> pathForResource(std::string_view name, std::string_view type,
                                      std::string_view inDirectory = {}) const;
  // Every "*.<type>" (every entry when type is empty) in the directory, sorted.
  std::vector<Path> pathsForResourcesOfType(std::string_view type, std::string_view inDirectory = {}) const;
  // The resource bundle "<name>.bundle" inside this one, or nullptr.
  std::shared_ptr<Bundle> resourceBundle(std::string_view name) const;

 private:
  Path path_;
  mutable std::once_flag infoOnce_;
  mutable Value info_;
};

}  // namespace platform
