// DedAzaDFileOp: the security module's file-system layer: the app's Documents and
// Library folders, path joining, and existence, creation, reading, atomic writing,
// listing, sizing and removal of files. Failures come back as false, 0 or nothing,
// with the platform's message in `error` where there is one; nothing throws or logs.
// Stateless; thread-safe, but callers sharing a file serialise their own use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace device {

class DedAzaDFileOp {
 public:
  using Path = std::filesystem::path;

  static Path getDocumentsPath();
  static Path getLibraryPath();
  // Folder, sub-path and name joined as path components; empty parts are skipped and a
  // part's leading or trailing "/" does not restart the path ("/errorlog" goes under the folder).
  static Path getFullPathWithFolderPath(const Path& folderPath, std::string_view subPath, std::string_view name);

  // On a name directly under Documents; removing an empty name is refused.
  static bool isFileExist(std::string_view name);
  static bool createFile(std::string_view name);
  static std::uint64_t getFileSize(std::string_view name, std::string* error);
  static bool removeFile(std::string_view name, std::string* error);

  static std::optional<platform::Bytes> readFileAtPath(const Path& path);
  static bool isFileExistAtPath(const Path& path);
  // Creates the directory with its intermediates, then an empty file `name` in it
  // (replacing one that is there); false when the directory cannot be made.
  static bool createFileAtPath(const Path& directory, std::string_view name, std::string* error);
  // Replaces the contents atomically: a reader sees the old bytes or the new, never a mix.
  static bool writeToFileAtPath(const Path& path, const platform::Bytes& content);
  static std::optional<std::vector<std::string>> getDocumentsFileListAtPath(const Path& directory, std::string* error);
  // 0 when an error was reported.
  static std::uint64_t getFileSizeAtPath(const Path& path, std::string* error);
  // Removes the file when it exists; false only when an error was reported.
  static bool removeFileAtPath(const Path& path, std::string* error);
};

}  // namespace device
