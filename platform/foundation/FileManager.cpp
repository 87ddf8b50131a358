#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool failErrno(std::string* error, const std::string& what, int err) { return fail(error, what + ": " + std::strerror(err)); }

bool listInto(const fs::path& dir, const std::string& prefix, bool recursive, std::vector<std::string>& out,
              std::string* error) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  if (ec) return fail(error, "cannot list " + dir.string() + ": " + ec.message());
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& e : entries) {
    std::string name = prefix + e.path().filename().string();
    out.push_back(name);
    if (recursive && e.is_directory(ec) && !e.is_symlink(ec))
      if (!listInto(e.path(), name + "/", true, out, error)) return false;
  }
  return true;
}

}  // namespace

FileManager::FileManager(Process& process) : home_(process.containerDir()) {}

FileManager& FileManager::defaultManager() { return Process::current().singleton<FileManager>(); }

bool FileManager::fileExistsAtPath(const Path& path, bool* isDirectory) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
  return true;
}

bool FileManager::createDirectoryAtPath(const Path& path, bool withIntermediateDirectories, std::string* error) const {
  std::error_code ec;
  if (withIntermediateDirectories) {
    fs::create_directories(path, ec);
  } else {
    fs::create_directory(path, ec);
  }
  if (ec) return fail(error, "cannot create directory " + path.string() + ": " + ec.message());
  bool isDir = false;
  if (!fileExistsAtPath(path, &isDir) || !isDir) return fail(error, path.string() + " exists and is not a directory");
  return true;
}

bool FileManager::createFileAtPath(const Path& path, const Bytes& contents, std::string* error) const {
  return writeToFile(path, contents, true, error);
}

bool FileManager::writeToFile(const Path& path, const Bytes& contents, bool atomically, std::string* error) const {
  if (atomically) return writeFileAtomically(path, contents.data(), contents.size(), 0644, error);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failErrno(error, "cannot open " + path.string(), errno);
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : EIO;
      ::close(fd);
      return failErrno(error, "cannot write " + path.string(), err);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return failErrno(error, "cannot close " + path.string(), errno);
  return true;
}

std::optional<Bytes> FileManager::contentsAtPath(const Path& path, std::string* error) const {
  bool isDir = false;
  if (fileExistsAtPath(path, &isDir) && isDir) {
    fail(error, path.string() + " is a directory");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    failErrno(error, "cannot open " + path.string(), errno);
    return std::nullopt;
  }
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    fail(error, "cannot read " + path.string());
    return std::nullopt;
  }
  return bytes;
}

bool FileManager::removeItemAtPath(const Path& path, std::string* error) const {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return fail(error, "no such file: " + path.string());
  fs::remove_all(path, ec);
  if (ec) return fail(error, "cannot remove " + path.string() + ": " + ec.message());
  return true;
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectoryAtPath(const Path& path,
                                                                                std::string* error) const {
  std::vector<std::string> names;
  if (!listInto(path, "", false, names, error)) return std::nullopt;
  return names;
}

std::optional<std::vector<std::string>> FileManager::subpathsOfDirectoryAtPath(const Path& path,
                                                                                std::string* error) const {
  std::vector<std::string> names;
  if (!listInto(path, "", true, names, error)) return std::nullopt;
  return names;
}

std::optional<FileAttributes> FileManager::attributesOfItemAtPath(const Path& path, std::string* error) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    failErrno(error, "cannot read attributes of " + path.string(), errno);
    return std::nullopt;
  }
  FileAttributes a;
  a.size = static_cast<std::uint64_t>(st.st_size);
  a.modificationDate = Date{static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9};
  a.isDirectory = S_ISDIR(st.st_mode);
  return a;
}

}  // namespace platform
