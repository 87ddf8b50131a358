// FileFlusher: one thread of a process that makes replaced files durable (fsync of the
// file and of its directory) so that the thread that wrote them, the main thread above
// all, never waits for the disk. Requests for one file that wait together are one
// flush; so are those for one directory. Every flush the platform makes is counted by
// the thread that made it (flushCountOnThread), so a test can show which thread paid
// for the disk. The thread starts on the first request; destroying the flusher, or
// waitUntilFlushed(), lets it finish what is queued first. Thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "platform/foundation/Result.h"

namespace platform {

// fsync(fd), counted for the calling thread; errno is left as fsync left it.
int countedFsync(int fd);
// The fsync calls the platform has made on `thread` since the program started.
std::uint64_t flushCountOnThread(std::thread::id thread);
// The fsync calls the platform has made on every thread since the program started.
std::uint64_t flushCountInAll();

class FileFlusher {
 public:
  FileFlusher();
  ~FileFlusher();  // flushes what is queued, then ends the thread
  FileFlusher(const FileFlusher&) = delete;
  FileFlusher& operator=(const FileFlusher&) = delete;

  // Queues a flush of `file`, which has just replaced its old contents by rename, and
  // then of its directory, which holds that rename. Returns at once. A file that is gone
  // by then (replaced again, removed) costs nothing: its directory is still flushed.
  void flushLater(const std::filesystem::path& file);
  // Runs `job` on the flusher's thread, after what is queued, and waits for its result:
  // for a write that must be on the disk before its caller goes on.
  Result<void> runAndWait(const std::function<Result<void>()>& job);
  // Returns once every flush queued before the call is done.
  void waitUntilFlushed();
  // The flusher's thread; a default id until the first request starts it.
  std::thread::id threadId() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
