#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/foundation/Process.h"

namespace platform {

namespace {

// Unique within the process; the pid keeps two processes on one device root apart.
std::string temporaryName(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  return "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1));
}

bool durable() {
  const Process* process = Process::currentOrNull();
  return !process || process->options().durableWrites;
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
  const bool flush = durability == Durability::AsProcess && durable();
  if (flush && ::fsync(fd) != 0) {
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
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

Result<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    int err = errno ? errno : EIO;
    return posixError(err, "cannot open " + path.string());
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return posixError(EIO, "cannot read " + path.string());
  return bytes;
}

}  // namespace platform
