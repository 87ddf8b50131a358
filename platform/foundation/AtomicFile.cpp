#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <thread>

#include "platform/foundation/FileFlusher.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace {

// Unique within the process; the pid keeps two processes on one device root apart.
std::string temporaryName(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  return "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1));
}

// The second half of a replacement: the temporary file (open as `fd`) takes the
// target's place, flushed before and after the rename when `flush` is set.
Result<void> replaceWithTemporary(int fd, const std::filesystem::path& temp, const std::filesystem::path& path,
                                  bool flush) {
  if (flush && countedFsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return posixError(err, "cannot flush " + path.string());
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return posixError(err, "cannot close " + path.string());
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return posixError(err, "cannot replace " + path.string());
  }
  if (!flush) return {};
  // The rename itself must reach the disk for the new contents to survive a crash.
  const std::filesystem::path dir = path.parent_path();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    countedFsync(dfd);
    ::close(dfd);
  }
  return {};
}

}  // namespace

Result<void> writeFileAtomically(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size,
                                 mode_t mode, Durability durability) {
  std::filesystem::path dir = path.parent_path();
  std::filesystem::path temp = (dir.empty() ? std::filesystem::path(".") : dir) / temporaryName(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    int err = errno;
    return posixError(err, "cannot create " + temp.string());
  }
  // open() applies the umask; the caller's mode (0600 for private stores) must hold exactly.
  if (::fchmod(fd, mode) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return posixError(err, "cannot set the mode of " + temp.string());
  }
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(temp.c_str());
      return posixError(err, "cannot write " + path.string());
    }
    done += static_cast<std::size_t>(n);
  }
  Process* process = Process::currentOrNull();
  const bool flush = durability != Durability::Never && (!process || process->durableWrites());
  const bool onMainThread = process && std::this_thread::get_id() == process->mainThreadId();
  if (!flush || !onMainThread) return replaceWithTemporary(fd, temp, path, flush);
  if (durability == Durability::BeforeReturn)
    return process->fileFlusher().runAndWait([&] { return replaceWithTemporary(fd, temp, path, true); });
  Result<void> replaced = replaceWithTemporary(fd, temp, path, false);
  if (replaced) process->fileFlusher().flushLater(path);
  return replaced;
}

Result<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path) {
  // Non-blocking, so that a pipe or socket left at a file's place cannot hold the reader.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    int err = errno;
    return posixError(err, "cannot open " + path.string());
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int err = errno;
    ::close(fd);
    return posixError(err, "cannot read " + path.string());
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    if (S_ISDIR(info.st_mode)) return posixError(EISDIR, "cannot read " + path.string());
    return Error{ErrorDomain::kPOSIX, EINVAL, "cannot read " + path.string() + ": not a regular file"};
  }
  // The size is a hint only: the file may grow or shrink while it is read. One byte more
  // than it lets the end show without a second pass through the buffer's growth.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return posixError(err, "cannot read " + path.string());
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  ::close(fd);
  return bytes;
}

bool isMissingFile(const Error& error) {
  return error.domain == ErrorDomain::kPOSIX && (error.code == ENOENT || error.code == ENOTDIR);
}

Result<std::filesystem::path> moveDamagedFileAside(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  const std::string stamp = std::to_string(std::time(nullptr));
  std::filesystem::path aside;
  std::error_code ec;
  do {
    aside = path.string() + ".damaged-" + stamp + "-" + std::to_string(counter.fetch_add(1));
  } while (std::filesystem::exists(aside, ec) || std::filesystem::is_symlink(aside, ec));
  std::filesystem::rename(path, aside, ec);
  if (ec) return posixError(ec.value(), "cannot move " + path.string() + " aside");
  return aside;
}

std::string keepDamagedFileAside(const std::filesystem::path& path) {
  Result<std::filesystem::path> aside = moveDamagedFileAside(path);
  return aside ? "kept as " + aside->string() : "left in place: " + aside.error().description;
}

}  // namespace platform
