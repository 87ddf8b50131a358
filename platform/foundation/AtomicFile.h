// Atomic file replacement: the bytes go to a temporary file beside the target, which is
// then renamed over the target. A reader sees the old contents or the new, never a mix,
// and once the call returns the new contents survive the app's crash; a failed write
// (disk full, file-size limit, I/O error) leaves the old file untouched and removes the
// temporary file. Surviving a power cut takes flushes (of the temporary file before the
// rename, of the directory after it), made as the Durability asks, and only when the
// calling code runs in a process with durable writes (Process::durableWrites()); with no
// process, as one with them. Safe to call from any thread; concurrent writers of one
// path each replace it whole.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/foundation/Result.h"

namespace platform {

enum class Durability {
  // Off the process's main thread, on the disk when the call returns. On the main
  // thread, which never waits for the disk, the file is replaced at once and flushed by
  // the process's flusher right after (FileFlusher): a power cut in between may find
  // the old contents, or, on file systems that do not order a rename after the data it
  // names, none.
  AsProcess,
  // On the disk when the call returns, from any thread: for what the player must not
  // lose (a saved password). From the main thread the flushes run on the process's
  // flusher while the caller waits, so the main thread itself still makes none.
  BeforeReturn,
  // Never flushed: for files whose loss with the power costs nothing but whose readers
  // must never see them half-written.
  Never,
};

Result<void> writeFileAtomically(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size,
                                 mode_t mode = 0644, Durability durability = Durability::AsProcess);

// The whole of a regular file, or why it could not be read (the errno value; EISDIR for
// a directory, EINVAL for anything else that is not a regular file). Never throws.
Result<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path);

// Whether a read failed only because nothing is there, which callers take as "not configured".
bool isMissingFile(const Error& error);

// Moves a file that cannot be used out of the way, to "<name>.damaged-<time>-<n>" beside
// it, so that the next write cannot destroy what may still be recovered from it. The
// path it now has, or why it stayed.
Result<std::filesystem::path> moveDamagedFileAside(const std::filesystem::path& path);
// moveDamagedFileAside, and where the file went, for the caller's log line: "kept as
// <path>", or "left in place: <why>".
std::string keepDamagedFileAside(const std::filesystem::path& path);

}  // namespace platform
