#include "platform/dispatch/Queue.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Sync.h"

namespace platform {

namespace {
thread_local Queue* t_queue = nullptr;
}

Queue* currentQueue() { return t_queue; }

detail::QueueMark::QueueMark(Queue* q) : previous_(t_queue) { t_queue = q; }
detail::QueueMark::~QueueMark() { t_queue = previous_; }

void Queue::sync(const std::function<void()>& fn) {
  if (isCurrent()) {
    fn();
    return;
  }
  Semaphore done;
  async([&] {
    fn();
    done.signal();
  });
  // A worker waiting on the main queue while the main thread waits on it would
  // never finish; the main thread keeps pumping instead.
  if (dispatch().isMainThread()) {
    bool finished = false;
    while (!finished) {
      finished = done.waitFor(milliseconds(1));
      if (!finished) dispatch().main().drain();
    }
  } else {
    done.wait();
  }
}

TimerId Queue::after(Duration delay, std::function<void()> fn) {
  return dispatch_.schedule(shared_from_this(), delay, Duration::zero(), std::move(fn));
}

void SerialQueue::async(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(std::move(fn));
  if (running_) return;
  running_ = true;
  auto self = std::static_pointer_cast<SerialQueue>(shared_from_this());
  dispatch().submitToPool([self] { self->drain(); });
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
    fn();
  }
}

}  // namespace platform
