#include "platform/dispatch/ThreadQueue.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace platform {

ThreadQueue::ThreadQueue(Dispatch& dispatch, std::string label, bool start) : Queue(dispatch, std::move(label)) {
  if (start)
    thread_ = std::thread([this] { run(); });
  else
    stopping_ = ended_ = true;
}

ThreadQueue::~ThreadQueue() {
  stop();
  join();
}

void ThreadQueue::async(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stopping_) {
      pending_.push_back(std::move(fn));
      dispatch().takeWork();
      wake_.notify_one();
      return;
    }
  }
  log("dispatch", "queue " + label() + " dropped a block: the process is ending");
  // fn goes with this call, outside the lock: a dropped sync block lets its caller go.
}

bool ThreadQueue::isCurrent() const { return currentQueue() == this; }

void ThreadQueue::stop() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    dropped.swap(pending_);
  }
  wake_.notify_all();
  for (std::size_t i = 0; i < dropped.size(); ++i) dispatch().finishWork();
  // Destroyed here, outside the lock.
}

bool ThreadQueue::hasEnded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ended_;
}

void ThreadQueue::join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void ThreadQueue::run() {
  Process::Scope scope(dispatch().process());
  detail::QueueMark mark(this);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
    if (pending_.empty()) break;  // stopping, and stop() has dropped what waited
    std::function<void()> fn = std::move(pending_.front());
    pending_.pop_front();
    lock.unlock();
    detail::runBlock(*this, fn);
    fn = nullptr;  // what the block held goes before the block counts as done
    dispatch().finishWork();
    lock.lock();
  }
  ended_ = true;
}

}  // namespace platform
