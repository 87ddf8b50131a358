#include "platform/dispatch/RunLoop.h"

#include <algorithm>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"

namespace platform {

void RunLoop::async(std::function<void()> fn) {
  std::shared_ptr<EventSource> source;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;  // fn goes when this returns, outside the lock
    pending_.push_back(std::move(fn));
    source = source_;
  }
  wake_.notify_all();
  if (source) source->wake();
}

void RunLoop::close() {
  std::deque<std::function<void()>> dropped;
  std::shared_ptr<EventSource> source;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    dropped.swap(pending_);
    source.swap(source_);
  }
  wake_.notify_all();
}

void RunLoop::setEventSource(std::shared_ptr<EventSource> source) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!closed_) source_ = std::move(source);
}

std::shared_ptr<RunLoop::EventSource> RunLoop::eventSource() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return source_;
}

void RunLoop::waitForWork(std::chrono::steady_clock::time_point until, const std::function<bool()>& more) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!source_) {
    wake_.wait_until(lock, until, [&] { return !pending_.empty() || more(); });
    return;
  }
  if (!pending_.empty() || more()) return;
  auto source = source_;
  lock.unlock();
  // A post between the look above and this wait has already called wake(), which
  // the wait sees.
  auto left = std::chrono::duration_cast<Duration>(until - std::chrono::steady_clock::now());
  source->wait(std::max(Duration::zero(), left));
}

bool RunLoop::isCurrent() const { return dispatch().isMainThread(); }

std::size_t RunLoop::drain() {
  detail::QueueMark mark(this);
  if (auto source = eventSource()) source->pump();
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
  CORV_ASSERT_MAIN_THREAD();
  auto deadline = saturatedAfter(std::chrono::steady_clock::now(), realLimit);
  for (;;) {
    drain();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return done();
    // The condition may be changed by another thread without posting anything here,
    // so it is looked at again every few milliseconds as well as on every post.
    waitForWork(std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(2)),
                [] { return false; });
  }
}

bool RunLoop::pumpUntilIdle(Duration realLimit) {
  CORV_ASSERT_MAIN_THREAD();
  auto deadline = saturatedAfter(std::chrono::steady_clock::now(), realLimit);
  for (;;) {
    drain();
    dispatch().advance(Duration::zero());  // fires what is due now; the real clock's timer thread does that itself
    if (dispatch().isIdle()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Work on the pool or outside ends without posting here, so idleness is looked at
    // again every millisecond as well as on every post.
    waitForWork(std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(1)),
                [] { return false; });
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
    waitForWork(std::chrono::steady_clock::now() + std::chrono::milliseconds(200), [&] { return stopped_.load(); });
  }
  drain();
}

void RunLoop::stop() {
  stopped_ = true;
  wake_.notify_all();
  if (auto source = eventSource()) source->wake();
}

void RunLoop::advance(Duration d) { dispatch().advance(d); }

}  // namespace platform
