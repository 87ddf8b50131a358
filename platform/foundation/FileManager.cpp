/*
 * Wraps POSIX calls and std::filesystem so that failures come back as Results. Both listings share
 * one recursive helper, which sorts each directory before it descends. Creating a file is an
 * atomic write, and creating a directory ends with a check of what stands at the path. The
 * container path, taken from the process at construction, is the only state.
 */
#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Appends to out, so entries found before a failure stay in it; both callers drop the list then. A
// directory a that holds b.txt, beside a file c, gives "a", "a/b.txt", "c", because the inner call
// gets the prefix "a/".
Result<void> listInto(const fs::path& dir, const std::string& prefix, bool recursive, std::vector<std::string>& out) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  if (ec) return posixError(ec.value(), "cannot list " + dir.string());
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& e : entries) {
    std::string name = prefix + e.path().filename().string();
    out.push_back(name);
    // A link to a directory is listed but not entered, so a link to a parent cannot make the
    // recursion endless.
    if (recursive && e.is_directory(ec) && !e.is_symlink(ec))
      if (Result<void> listed = listInto(e.path(), name + "/", true, out); !listed) return listed;
  }
  return {};
}

}  // namespace

FileManager::FileManager(Process& process) : home_(process.containerDir()) {}

FileManager& FileManager::defaultManager() { return Process::current().singleton<FileManager>(); }

// stat follows links, so a link whose target is gone counts as missing. isDirectory is written
// only when the answer is true.
bool FileManager::fileExistsAtPath(const Path& path, bool* isDirectory) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
  return true;
}

Result<void> FileManager::createDirectoryAtPath(const Path& path, bool withIntermediateDirectories) const {
  std::error_code ec;
  if (withIntermediateDirectories) {
    fs::create_directories(path, ec);
  } else {
    fs::create_directory(path, ec);
  }
  if (ec) return posixError(ec.value(), "cannot create directory " + path.string());
  // A directory that already exists raises no error above, so success is judged by what stands at
  // the path now.
  bool isDir = false;
  if (!fileExistsAtPath(path, &isDir) || !isDir) return posixError(ENOTDIR, "cannot create directory " + path.string());
  return {};
}

Result<void> FileManager::createFileAtPath(const Path& path, const Bytes& contents) const {
  return writeToFile(path, contents, true);
}

Result<void> FileManager::writeToFile(const Path& path, const Bytes& contents, bool atomically) const {
  if (atomically) return writeFileAtomically(path, contents.data(), contents.size(), 0644);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    int err = errno;
    return posixError(err, "cannot open " + path.string());
  }
  std::size_t done = 0;
  // write may take fewer bytes than offered: with 10 bytes and a first write of 4, done is 4 and
  // the next call offers 6. EINTR repeats the call, and a write of 0 bytes becomes EIO, so the
  // loop cannot spin.
  while (done < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved before close, which may change errno.
      int err = n < 0 ? errno : EIO;
      ::close(fd);
      return posixError(err, "cannot write " + path.string());
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    int err = errno;
    return posixError(err, "cannot close " + path.string());
  }
  return {};
}

Result<Bytes> FileManager::contentsAtPath(const Path& path) const { return readWholeFile(path); }

Result<void> FileManager::removeItemAtPath(const Path& path) const {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone can still be removed.
  // remove_all alone would report a missing path as success.
  if (!fs::exists(fs::symlink_status(path, ec))) return posixError(ENOENT, "cannot remove " + path.string());
  fs::remove_all(path, ec);
  if (ec) return posixError(ec.value(), "cannot remove " + path.string());
  return {};
}

Result<std::vector<std::string>> FileManager::contentsOfDirectoryAtPath(const Path& path) const {
  std::vector<std::string> names;
  if (Result<void> listed = listInto(path, "", false, names); !listed) return listed.error();
  return names;
}

Result<std::vector<std::string>> FileManager::subpathsOfDirectoryAtPath(const Path& path) const {
  std::vector<std::string> names;
  if (Result<void> listed = listInto(path, "", true, names); !listed) return listed.error();
  return names;
}

Result<FileAttributes> FileManager::attributesOfItemAtPath(const Path& path) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    int err = errno;
    return posixError(err, "cannot read attributes of " + path.string());
  }
  FileAttributes a;
  a.size = static_cast<std::uint64_t>(st.st_size);
  // Whole seconds plus the nanoseconds as a fraction: 10 s and 500000000 ns give 10.5.
  a.modificationDate = Date{static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9};
  a.isDirectory = S_ISDIR(st.st_mode);
  return a;
}

}  // namespace platform
