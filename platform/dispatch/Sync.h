// Small synchronisation helpers: one-time initialisation, counting semaphores, and
// time limits on the process clock for waits on other threads' work.
//
// A limit counted in real time suits a wait on real work (a socket, a test's own
// thread) and a thread outside any process. A wait the process's timing governs (a
// reply waited for at most 3 s) takes a WaitLimit, which reads the process clock:
// under the virtual clock it passes only when virtual time passes it. The rule that
// keeps such a wait from hanging a test: only the main thread moves virtual time (by
// `advance`), so a wait on the main thread counts its limit in real time, as nobody
// could move the clock while that thread is blocked. A limit also passes once
// its process starts ending, so an ending process is never held up by a worker
// waiting for time that will not come; the waiter must still finish before the
// process is gone. Thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/dispatch/Clock.h"

namespace platform {

class Dispatch;

class Once {
 public:
  template <class F>
  void call(F&& fn) {
    std::call_once(flag_, std::forward<F>(fn));
  }

 private:
  std::once_flag flag_;
};

// A deadline `timeout` from its making, on `dispatch`'s clock (see above). It may be
// made on one thread and waited on by another.
class WaitLimit {
 public:
  WaitLimit(Dispatch& dispatch, Duration timeout);
  // As the calling thread sees it.
  bool passed() const;
  // When a blocked waiter looks again: the deadline itself, or soon under the virtual
  // clock, whose moves wake nobody.
  std::chrono::steady_clock::time_point nextLook() const;

 private:
  bool followsVirtualTime() const;
  Dispatch* dispatch_;
  TimePoint virtualDeadline_;
  std::chrono::steady_clock::time_point realDeadline_;
};

// Waits on `cv` (with `lock` held) until pred() holds or the limit passes; returns
// pred(). For a caller with a condition of its own to wait for.
template <class Pred>
bool waitWithin(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, const WaitLimit& limit, Pred pred) {
  while (!pred()) {
    if (limit.passed()) return pred();
    cv.wait_until(lock, limit.nextLook());
  }
  return true;
}

// A waiter that has returned may destroy the semaphore at once, even while the
// signalling thread is still returning from signal().
class Semaphore {
 public:
  explicit Semaphore(int initial = 0) : count_(initial) {}
  void signal();
  void wait();
  // False when the timeout passed first, counted in real time.
  bool waitFor(Duration timeout);
  // False when the timeout passed first, counted on the process clock.
  bool waitFor(Duration timeout, Dispatch& dispatch) { return waitUntil(WaitLimit(dispatch, timeout)); }
  bool waitUntil(const WaitLimit& limit);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int count_;
};

}  // namespace platform
