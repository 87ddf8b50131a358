#include "platform/dispatch/Sync.h"

#include <algorithm>

#include "platform/dispatch/Dispatch.h"

namespace platform {

namespace {
// How often a waiter on virtual time looks at the clock: often enough that a test
// moving time on sees the wait end at once, rarely enough to cost nothing.
constexpr auto kVirtualLookInterval = std::chrono::milliseconds(1);
}  // namespace

WaitLimit::WaitLimit(Dispatch& dispatch, Duration timeout)
    : dispatch_(&dispatch),
      virtualDeadline_(saturatedAfter(dispatch.clock().now(), std::max(timeout, Duration::zero()))),
      realDeadline_(saturatedAfter(std::chrono::steady_clock::now(), std::max(timeout, Duration::zero()))) {}

// Decided by the waiting thread, not the one that made the limit: the main thread
// cannot wait for virtual time it alone could move.
bool WaitLimit::followsVirtualTime() const { return dispatch_->clock().isVirtual() && !dispatch_->isMainThread(); }

bool WaitLimit::passed() const {
  if (!followsVirtualTime()) return std::chrono::steady_clock::now() >= realDeadline_;
  return dispatch_->isEnding() || dispatch_->clock().now() >= virtualDeadline_;
}

std::chrono::steady_clock::time_point WaitLimit::nextLook() const {
  if (!followsVirtualTime()) return realDeadline_;
  return std::chrono::steady_clock::now() + kVirtualLookInterval;
}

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

bool Semaphore::waitUntil(const WaitLimit& limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!waitWithin(cv_, lock, limit, [&] { return count_ > 0; })) return false;
  --count_;
  return true;
}

}  // namespace platform
