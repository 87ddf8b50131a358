/*
 * Turns names into paths and runs file operations through the shared FileManager, handing the
 * results back as plain bools, sizes and optionals. Calls that take just a name resolve it under
 * Documents and pass on to the matching AtPath call, so each operation is done in one place. Paths
 * are joined by getFullPathWithFolderPath, and failure messages reach the caller through reported.
 */
#include "device/VAZezUzedivarIRE/Sources/DedAzaDFileOp.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Strings.h"

namespace device {

using platform::FileManager;

namespace {

// A path component without the slashes around it, so joining never restarts at the root.
std::string_view trimSlashes(std::string_view part) { return platform::trimmed(part, "/"); }

// These calls keep their callers' message out-parameter; the message is the error's description.
template <class T>
bool reported(const platform::Result<T>& result, std::string* error) {
  // Written only on failure, so after a success the caller's string still holds whatever it held
  // before. A null error is accepted.
  if (!result && error) *error = result.error().description;
  return result.ok();
}

}  // namespace

DedAzaDFileOp::Path DedAzaDFileOp::getDocumentsPath() { return FileManager::defaultManager().documentsDirectory(); }

DedAzaDFileOp::Path DedAzaDFileOp::getLibraryPath() { return FileManager::defaultManager().libraryDirectory(); }

DedAzaDFileOp::Path DedAzaDFileOp::getFullPathWithFolderPath(const Path& folderPath, std::string_view subPath,
                                                             std::string_view name) {
  Path full = folderPath;
  for (std::string_view part : {subPath, name}) {
    // std::filesystem drops the left side when the appended path is absolute. With the slashes
    // trimmed, folder "/a/Documents", sub-path "/errorlog/" and name "x.txt" give
    // "/a/Documents/errorlog/x.txt".
    part = trimSlashes(part);
    // Appending an empty path would leave a trailing separator, so a part with nothing left after
    // trimming is skipped.
    if (!part.empty()) full /= Path(std::string(part));
  }
  return full;
}

bool DedAzaDFileOp::isFileExist(std::string_view name) {
  return isFileExistAtPath(getFullPathWithFolderPath(getDocumentsPath(), {}, name));
}

bool DedAzaDFileOp::createFile(std::string_view name) { return createFileAtPath(getDocumentsPath(), name, nullptr); }

std::uint64_t DedAzaDFileOp::getFileSize(std::string_view name, std::string* error) {
  return getFileSizeAtPath(getFullPathWithFolderPath(getDocumentsPath(), {}, name), error);
}

bool DedAzaDFileOp::removeFile(std::string_view name, std::string* error) {
  // Without a name the location is Documents itself, which is never removed whole.
  if (name.empty()) return false;
  return removeFileAtPath(getFullPathWithFolderPath(getDocumentsPath(), {}, name), error);
}

std::optional<platform::Bytes> DedAzaDFileOp::readFileAtPath(const Path& path) {
  return FileManager::defaultManager().contentsAtPath(path).value();
}

bool DedAzaDFileOp::isFileExistAtPath(const Path& path) { return FileManager::defaultManager().fileExistsAtPath(path); }

bool DedAzaDFileOp::createFileAtPath(const Path& directory, std::string_view name, std::string* error) {
  FileManager& files = FileManager::defaultManager();
  // The directory must exist before the file can be made in it; if this step fails, its message is
  // the one the caller gets.
  if (!reported(files.createDirectoryAtPath(directory, true), error)) return false;
  return reported(files.createFileAtPath(getFullPathWithFolderPath(directory, {}, name), {}), error);
}

bool DedAzaDFileOp::writeToFileAtPath(const Path& path, const platform::Bytes& content) {
  return FileManager::defaultManager().writeToFile(path, content, true).ok();
}

std::optional<std::vector<std::string>> DedAzaDFileOp::getDocumentsFileListAtPath(const Path& directory,
                                                                                  std::string* error) {
  auto names = FileManager::defaultManager().contentsOfDirectoryAtPath(directory);
  reported(names, error);
  return std::move(names).value();
}

std::uint64_t DedAzaDFileOp::getFileSizeAtPath(const Path& path, std::string* error) {
  auto attributes = FileManager::defaultManager().attributesOfItemAtPath(path);
  // 0 also stands for an empty file. To tell the two apart, pass an error string that is empty
  // before the call and see whether it was filled.
  return reported(attributes, error) ? attributes->size : 0;
}

bool DedAzaDFileOp::removeFileAtPath(const Path& path, std::string* error) {
  FileManager& files = FileManager::defaultManager();
  // A file that is already gone counts as removed, so a repeated call succeeds and leaves error
  // untouched.
  if (!files.fileExistsAtPath(path)) return true;
  return reported(files.removeItemAtPath(path), error);
}

}  // namespace device
