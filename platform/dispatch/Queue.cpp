#include "platform/dispatch/Queue.h"

#include <atomic>
#include <cstdio>
#include <exception>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Sync.h"
#include "platform/foundation/Log.h"

namespace platform {

namespace {
thread_local Queue* t_queue = nullptr;

// Called while the exception is being handled, so the terminate handler (a crash
// reporter's, say) still sees it, as it would an exception that nothing caught.
[[noreturn]] void endProcess(const Queue& queue, const char* what) {
  // Straight to standard error: a log capture would swallow the last word of a dying process.
  std::fprintf(stderr, "dispatch: an exception escaped a block on queue \"%s\": %s\n", queue.label().c_str(), what);
  std::fflush(stderr);
  std::terminate();
}

// What a sync caller waits on. The block's last copy going away unrun (the ending
// process dropped it) lets the caller go too.
struct SyncWait {
  Semaphore done;
  std::atomic<bool> ran{false};
};

class DropRelease {
 public:
  explicit DropRelease(std::shared_ptr<SyncWait> wait) : wait_(std::move(wait)) {}
  ~DropRelease() {
    if (!wait_->ran.load()) wait_->done.signal();
  }
  DropRelease(const DropRelease&) = delete;
  DropRelease& operator=(const DropRelease&) = delete;

 private:
  std::shared_ptr<SyncWait> wait_;
};
}  // namespace

Queue* currentQueue() { return t_queue; }

detail::QueueMark::QueueMark(Queue* q) : previous_(t_queue) { t_queue = q; }
detail::QueueMark::~QueueMark() { t_queue = previous_; }

void detail::runBlock(const Queue& queue, const std::function<void()>& fn) noexcept {
  try {
    fn();
  } catch (const std::exception& e) {
    endProcess(queue, e.what());
  } catch (...) {
    endProcess(queue, "(not a std::exception)");
  }
}

void Queue::sync(const std::function<void()>& fn) {
  if (isCurrent()) {
    fn();
    return;
  }
  auto wait = std::make_shared<SyncWait>();
  auto release = std::make_shared<DropRelease>(wait);
  async([&fn, wait, release] {
    fn();
    wait->ran = true;
    wait->done.signal();
  });
  release.reset();  // only the queued block holds it now
  // A worker waiting on the main queue while the main thread waits on it would
  // never finish; the main thread keeps pumping instead.
  if (dispatch().isMainThread()) {
    bool finished = false;
    while (!finished) {
      finished = wait->done.waitFor(milliseconds(1));
      if (!finished) dispatch().main().drain();
    }
  } else {
    wait->done.wait();
  }
  if (!wait->ran.load()) {
    detail::QueueMark mark(this);
    fn();
  }
}

TimerId Queue::after(Duration delay, std::function<void()> fn) {
  return dispatch_.schedule(shared_from_this(), delay, Duration::zero(), std::move(fn));
}

void SerialQueue::async(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(fn));
    if (running_) return;
    running_ = true;
  }
  auto self = std::static_pointer_cast<SerialQueue>(shared_from_this());
  if (!dispatch().submitToPool([self] { self->drain(); }, [self] { self->abandon(); })) {
    log("dispatch", "queue " + label() + " dropped a block: the process is ending");
    abandon();
  }
}

void SerialQueue::abandon() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(pending_);
    running_ = false;
  }
  // Destroyed here, outside the lock: a dropped sync block lets its caller go.
}

bool SerialQueue::isCurrent() const { return currentQueue() == this; }

void SerialQueue::drain() {
  detail::QueueMark mark(this);
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (pending_.empty()) {
        running_ = false;
        return;
      }
      fn = std::move(pending_.front());
      pending_.pop_front();
    }
    detail::runBlock(*this, fn);
  }
}

}  // namespace platform
