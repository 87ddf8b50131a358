// Atomic file replacement: the bytes go to a temporary file beside the target, are
// flushed to disk, and the temporary file is renamed over the target, whose directory
// is flushed in turn. A reader sees the old contents or the new, never a mix; a failed
// write (disk full, file-size limit, I/O error) leaves the old file untouched and
// removes the temporary file. The flushes are skipped when the calling code runs in a
// process started without durable writes (ProcessOptions::durableWrites): the
// replacement is as atomic, only not yet on disk. With no process, they are made.
// Safe to call from any thread; concurrent writers of one path each replace it whole.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/foundation/Result.h"

namespace platform {

// Never: for files whose loss with the power costs nothing but whose readers must
// never see them half-written.
enum class Durability { AsProcess, Never };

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

}  // namespace platform
