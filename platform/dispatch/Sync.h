// Small synchronisation helpers: one-time initialisation and counting semaphores.
// Waits with a timeout measure real time (they wait for real work such as HTTP).
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/dispatch/Clock.h"

namespace platform {

class Once {
 public:
  template <class F>
  void call(F&& fn) {
    std::call_once(flag_, std::forward<F>(fn));
  }

 private:
  std::once_flag flag_;
};

// A waiter that has returned may destroy the semaphore at once, even while the
// signalling thread is still returning from signal().
class Semaphore {
 public:
  explicit Semaphore(int initial = 0) : count_(initial) {}
  void signal();
  void wait();
  // False when the timeout passed first.
  bool waitFor(Duration timeout);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int count_;
};

}  // namespace platform
