/*
 * Moves fsync off the calling thread. Requests collect under one mutex, and a worker, started by
 * the first of them, takes everything waiting as one batch: files, then their directories, then
 * jobs, all run without the mutex. Two request counters, made and finished, let a caller wait for
 * its own work and no more. A separate program-wide tally counts the flushes by thread.
 */
#include "platform/foundation/FileFlusher.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Log.h"

namespace platform {

namespace {

constexpr const char* kFileFlusherTag = "FileFlusher";

struct FlushTally {
  std::mutex mutex;
  std::unordered_map<std::thread::id, std::uint64_t> byThread;
  std::uint64_t all = 0;
};

// Program-wide, like the threads it counts; never destroyed, so a thread that flushes
// while the program ends still finds it.
FlushTally& flushTally() {
  static FlushTally* tally = new FlushTally;
  return *tally;
}

// Flushes the file or directory at `path`; a file that is gone is nothing to flush.
void flushPathNow(const std::filesystem::path& path, int extraFlags) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | extraFlags);
  if (fd < 0) {
    if (errno != ENOENT) log(kFileFlusherTag, "cannot open " + path.string() + " to flush it: " + std::strerror(errno));
    return;
  }
  if (countedFsync(fd) != 0) log(kFileFlusherTag, "cannot flush " + path.string() + ": " + std::strerror(errno));
  ::close(fd);
}

}  // namespace

int countedFsync(int fd) {
  {
    // The lock covers only the count. It is released before fsync runs, so a slow disk does not
    // hold up other threads.
    FlushTally& tally = flushTally();
    std::lock_guard<std::mutex> lock(tally.mutex);
    ++tally.byThread[std::this_thread::get_id()];
    ++tally.all;
  }
  return ::fsync(fd);
}

std::uint64_t flushCountOnThread(std::thread::id thread) {
  FlushTally& tally = flushTally();
  std::lock_guard<std::mutex> lock(tally.mutex);
  auto it = tally.byThread.find(thread);
  return it == tally.byThread.end() ? 0 : it->second;
}

std::uint64_t flushCountInAll() {
  FlushTally& tally = flushTally();
  std::lock_guard<std::mutex> lock(tally.mutex);
  return tally.all;
}

struct FileFlusher::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  std::set<std::filesystem::path> files;
  std::vector<std::function<void()>> jobs;
  std::uint64_t queued = 0;    // requests ever made
  std::uint64_t finished = 0;  // requests whose work is done
  bool stopping = false;
  std::thread thread;
  std::thread::id threadId;

  // The caller holds mutex. The new thread blocks on it in run() until the caller lets go, so
  // thread and threadId are set before it takes a batch.
  void startLocked(const std::shared_ptr<State>& self) {
    if (thread.joinable()) return;
    thread = std::thread([self] { self->run(); });
    threadId = thread.get_id();
  }

  void run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || !files.empty() || !jobs.empty(); });
      // With nothing queued, only stopping can have ended the wait, so work queued before the
      // destructor ran is done first.
      if (files.empty() && jobs.empty()) return;
      std::set<std::filesystem::path> batch;
      batch.swap(files);
      std::vector<std::function<void()>> batchJobs;
      batchJobs.swap(jobs);
      // Three requests for one file make queued 3 but leave one entry in files. If two more arrive
      // during the batch, queued is 5 while finished becomes 3, which releases a waiter for 3 but
      // not one for 5.
      const std::uint64_t upTo = queued;
      lock.unlock();
      std::set<std::filesystem::path> dirs;
      for (const auto& file : batch) {
        flushPathNow(file, 0);
        dirs.insert(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
      }
      for (const auto& dir : dirs) flushPathNow(dir, O_DIRECTORY);
      // Jobs follow every file of the batch, even files queued later than the job.
      for (auto& job : batchJobs) job();
      lock.lock();
      finished = upTo;
      done.notify_all();
    }
  }
};

FileFlusher::FileFlusher() : state_(std::make_shared<State>()) {}

FileFlusher::~FileFlusher() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
    // The thread is moved out and joined without the mutex, since run() must take that mutex to
    // finish.
    thread.swap(state_->thread);
  }
  state_->wake.notify_all();
  if (thread.joinable()) thread.join();
}

void FileFlusher::flushLater(const std::filesystem::path& file) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->files.insert(file);
    ++state_->queued;
    state_->startLocked(state_);
  }
  state_->wake.notify_one();
}

// The packaged_task carries the job's result, or an exception it throws, back to the caller. Must
// not be called on the flusher's own thread, which would wait for itself.
Result<void> FileFlusher::runAndWait(const std::function<Result<void>()>& job) {
  std::packaged_task<Result<void>()> task(job);
  std::future<Result<void>> result = task.get_future();
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->jobs.push_back([&task] { task(); });
    ++state_->queued;
    state_->startLocked(state_);
  }
  state_->wake.notify_one();
  return result.get();
}

void FileFlusher::waitUntilFlushed() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  // Requests made after this point do not lengthen the wait. With none made the target is 0 and
  // the call returns at once.
  const std::uint64_t target = state_->queued;
  state_->done.wait(lock, [&] { return state_->finished >= target; });
}

std::thread::id FileFlusher::threadId() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->threadId;
}

}  // namespace platform
