/*
 * Runs operations in arrival order, with at most maxConcurrentOperationCount_ in the running list.
 * An added operation waits until a slot is free, and each finish report frees its slot and starts
 * the next ones. Both lists and the stop flag change only under mutex_, while operations are
 * started and abandoned after it is released, because they may report back into the queue.
 */
#include "device/rpc/GWOperationQueue.h"

#include "device/rpc/GWURLRequestOperation.h"

namespace device {

bool GWOperationQueue::addOperation(const std::shared_ptr<GWURLRequestOperation>& operation) {
  // Nothing to run counts as success; false is kept for a stopped queue.
  if (!operation || operation->isFinished()) return true;
  bool stopped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped = stopped_;
    if (!stopped) waiting_.push_back(operation);
  }
  if (stopped) {
    operation->abandon();
    return false;
  }
  // Registered outside the lock: an operation that has finished meanwhile reports at once.
  operation->addFinishObserver([this, raw = operation.get()] { operationFinished(raw); });
  std::vector<std::shared_ptr<GWURLRequestOperation>> startable;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked again because shutdown may have run since the first lock was released.
    if (!stopped_) startable = takeStartableLocked();
  }
  for (auto& op : startable) op->start();
  return true;
}

// The caller must hold mutex_ and start the returned operations after releasing it. They already
// count as running: with a limit of 2, one running and three waiting, one operation moves over.
std::vector<std::shared_ptr<GWURLRequestOperation>> GWOperationQueue::takeStartableLocked() {
  std::vector<std::shared_ptr<GWURLRequestOperation>> startable;
  while (running_.size() < maxConcurrentOperationCount_ && !waiting_.empty()) {
    running_.push_back(waiting_.front());
    startable.push_back(waiting_.front());
    waiting_.pop_front();
  }
  return startable;
}

void GWOperationQueue::operationFinished(const GWURLRequestOperation* operation) {
  std::vector<std::shared_ptr<GWURLRequestOperation>> startable;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(running_, [&](const auto& op) { return op.get() == operation; });
    // An operation can finish while still waiting, for instance when abandoned, so both lists are
    // searched.
    std::erase_if(waiting_, [&](const auto& op) { return op.get() == operation; });
    if (!stopped_) startable = takeStartableLocked();
  }
  for (auto& op : startable) op->start();
}

std::vector<std::shared_ptr<GWURLRequestOperation>> GWOperationQueue::operations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A snapshot: running operations first, then the waiting ones in their starting order.
  std::vector<std::shared_ptr<GWURLRequestOperation>> all(running_.begin(), running_.end());
  all.insert(all.end(), waiting_.begin(), waiting_.end());
  return all;
}

std::size_t GWOperationQueue::operationCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_.size() + waiting_.size();
}

void GWOperationQueue::shutdown() {
  std::vector<std::shared_ptr<GWURLRequestOperation>> all;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set before anything is abandoned, so the slots that become free start no waiting operation.
    stopped_ = true;
    all.assign(running_.begin(), running_.end());
    all.insert(all.end(), waiting_.begin(), waiting_.end());
  }
  // Works on a copy, since a finish report from abandon locks mutex_ and edits the lists.
  for (auto& op : all) op->abandon();
}

}  // namespace device
