// Queue: somewhere work runs. The main queue is the process's run loop; the global
// queue runs work concurrently on the process's thread pool; serial queues run their
// work one item at a time, in order, on the pool. All are thread-safe.
//
// Once the process is ending, the pool takes no more work: a block sent to the global
// queue or a serial queue then is dropped (and the refusal logged), as is work still
// waiting for a worker. A block that lets an exception escape ends the process, as an
// uncaught exception does on the phone: the exception's text and the queue's label go
// to standard error first.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/dispatch/Clock.h"

namespace platform {

class Dispatch;
using TimerId = std::uint64_t;

class Queue : public std::enable_shared_from_this<Queue> {
 public:
  Queue(Dispatch& dispatch, std::string label) : dispatch_(dispatch), label_(std::move(label)) {}
  virtual ~Queue() = default;
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  virtual void async(std::function<void()> fn) = 0;
  virtual bool isCurrent() const = 0;
  // Runs fn on this queue and waits for it; runs inline when already on it. When the
  // ending process drops it instead, it runs on the calling thread (as if on this
  // queue, which runs nothing else by then), so the caller still gets its result.
  // A worker of the pool that syncs onto the global queue or a serial queue waits for
  // another worker, and with every worker so waiting none is left: from a worker, sync
  // only onto the main queue or a thread queue.
  void sync(const std::function<void()>& fn);
  // Runs fn on this queue once `delay` has passed on the process clock.
  TimerId after(Duration delay, std::function<void()> fn);
  const std::string& label() const { return label_; }
  Dispatch& dispatch() const { return dispatch_; }

 private:
  Dispatch& dispatch_;
  std::string label_;
};

using QueuePtr = std::shared_ptr<Queue>;

// The queue whose work is running on this thread, if any.
Queue* currentQueue();

namespace detail {
// Marks the queue running on this thread for the lifetime of the object.
class QueueMark {
 public:
  explicit QueueMark(Queue* q);
  ~QueueMark();

 private:
  Queue* previous_;
};

// Runs one block of `queue`'s work; an exception escaping it is reported and ends
// the process.
void runBlock(const Queue& queue, const std::function<void()>& fn) noexcept;
}  // namespace detail

class SerialQueue final : public Queue {
 public:
  SerialQueue(Dispatch& dispatch, std::string label) : Queue(dispatch, std::move(label)) {}
  void async(std::function<void()> fn) override;
  bool isCurrent() const override;

 private:
  void drain();
  // Drops the blocks waiting here: the pool refused or dropped the drain that was to run them.
  void abandon();
  std::mutex mutex_;
  std::deque<std::function<void()>> pending_;
  bool running_ = false;
};

}  // namespace platform
