/*
 * Starts the virtual clock and moves it forward without a mutex.
 */
#include "platform/dispatch/Clock.h"

namespace platform {

VirtualClock::VirtualClock()
    : now_(std::chrono::duration_cast<Duration>(
               std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()).time_since_epoch())
               .count()) {}

void VirtualClock::setNow(TimePoint t) {
  std::int64_t want = t.time_since_epoch().count();
  std::int64_t cur = now_.load();
  // A failed exchange reloads cur, so another thread's later time ends the loop and stands.
  while (want > cur && !now_.compare_exchange_weak(cur, want)) {
  }
}

}  // namespace platform
