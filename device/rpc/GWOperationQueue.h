// GWOperationQueue: runs request operations, at most a given number at once; the rest wait
// in the order they were added and start as running ones finish. After shutdown() every
// operation, waiting, running or added later, is ended at once with the cancel error, so no
// caller is left blocked by a process that is going away. Thread-safe.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace device {

class GWURLRequestOperation;

class GWOperationQueue {
 public:
  explicit GWOperationQueue(std::size_t maxConcurrentOperationCount)
      : maxConcurrentOperationCount_(maxConcurrentOperationCount) {}
  GWOperationQueue(const GWOperationQueue&) = delete;
  GWOperationQueue& operator=(const GWOperationQueue&) = delete;

  // An operation that has finished already is not added. False when the queue has shut
  // down: the operation has then been ended at once, as cancelled.
  bool addOperation(const std::shared_ptr<GWURLRequestOperation>& operation);
  // The operations not yet finished: running ones first, then the waiting ones in order.
  std::vector<std::shared_ptr<GWURLRequestOperation>> operations() const;
  std::size_t operationCount() const;
  std::size_t maxConcurrentOperationCount() const { return maxConcurrentOperationCount_; }
  void shutdown();

 private:
  void operationFinished(const GWURLRequestOperation* operation);
  // Moves waiting operations into free slots; the caller starts them once the lock is released.
  std::vector<std::shared_ptr<GWURLRequestOperation>> takeStartableLocked();

  const std::size_t maxConcurrentOperationCount_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<GWURLRequestOperation>> running_;
  std::deque<std::shared_ptr<GWURLRequestOperation>> waiting_;
  bool stopped_ = false;
};

}  // namespace device
