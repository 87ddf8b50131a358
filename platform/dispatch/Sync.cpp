#include "platform/dispatch/Sync.h"

namespace platform {

// Notifies before letting go of the lock: a waiter can return only once it holds the
// lock, and may destroy the semaphore as soon as it returns, so nothing here may touch
// it after the unlock.
void Semaphore::signal() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++count_;
  cv_.notify_one();
}

void Semaphore::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [&] { return count_ > 0; });
  --count_;
}

bool Semaphore::waitFor(Duration timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!cv_.wait_for(lock, timeout, [&] { return count_ > 0; })) return false;
  --count_;
  return true;
}

}  // namespace platform
