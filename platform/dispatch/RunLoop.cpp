#include "platform/dispatch/RunLoop.h"

#include <algorithm>

#include "platform/dispatch/Dispatch.h"

namespace platform {

void RunLoop::async(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;  // fn goes when this returns, outside the lock
    pending_.push_back(std::move(fn));
  }
  wake_.notify_all();
}

void RunLoop::close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    dropped.swap(pending_);
  }
  wake_.notify_all();
}

bool RunLoop::isCurrent() const { return dispatch().isMainThread(); }

std::size_t RunLoop::drain() {
  detail::QueueMark mark(this);
  std::size_t ran = 0;
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (pending_.empty()) return ran;
      fn = std::move(pending_.front());
      pending_.pop_front();
    }
    detail::runBlock(*this, fn);
    ++ran;
  }
}

bool RunLoop::runUntil(const std::function<bool()>& done, Duration realLimit) {
  auto deadline = std::chrono::steady_clock::now() + realLimit;
  for (;;) {
    drain();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return done();
    // The condition may be changed by another thread without posting anything here,
    // so it is looked at again every few milliseconds as well as on every post.
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(2)),
                     [&] { return !pending_.empty(); });
  }
}

bool RunLoop::pumpUntilIdle(Duration realLimit) {
  auto deadline = std::chrono::steady_clock::now() + realLimit;
  for (;;) {
    drain();
    dispatch().advance(Duration::zero());  // fires what is due now; the real clock's timer thread does that itself
    if (dispatch().isIdle()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Work on the pool or outside ends without posting here, so idleness is looked at
    // again every millisecond as well as on every post.
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(1)),
                     [&] { return !pending_.empty(); });
  }
}

bool RunLoop::hasPending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !pending_.empty();
}

void RunLoop::run() {
  stopped_ = false;
  while (!stopped_) {
    drain();
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(200), [&] { return !pending_.empty() || stopped_.load(); });
  }
  drain();
}

void RunLoop::stop() {
  stopped_ = true;
  wake_.notify_all();
}

void RunLoop::advance(Duration d) { dispatch().advance(d); }

}  // namespace platform
