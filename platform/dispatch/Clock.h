// Clock: where every timer and timestamp of the client reads the time. The real
// clock follows the system (and, like a phone's, can be set by hand: its wall time
// steps while timers, which wait on a steady clock, keep their pace); the virtual
// clock moves only when a test advances it, so timed behaviour runs instantly and in
// a fixed order. Thread-safe.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>

namespace platform {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

// Saturates: a count of seconds past what a Duration holds (a delay a server sent, say) is
// the longest or shortest Duration, never one wrapped round; NaN is none.
constexpr Duration seconds(double s) {
  constexpr double kLimit = static_cast<double>(std::numeric_limits<std::int64_t>::max());  // 2^63
  const double ns = s * 1e9;
  if (ns != ns) return Duration::zero();
  if (ns >= kLimit) return Duration::max();
  if (ns <= -kLimit) return Duration::min();
  return Duration(static_cast<std::int64_t>(ns));
}
constexpr Duration milliseconds(std::int64_t ms) { return std::chrono::milliseconds(ms); }
// a + b held at the ends of what a Duration counts: a deadline or a due time `b` past
// `a` that no clock reaches is never one wrapped round into the past.
constexpr Duration saturatedSum(Duration a, Duration b) {
  if (b > Duration::zero() && a > Duration::max() - b) return Duration::max();
  if (b < Duration::zero() && a < Duration::min() - b) return Duration::min();
  return a + b;
}
// The point `d` after `t` on any clock counting in nanoseconds, held at its end.
template <class Point>
constexpr Point saturatedAfter(Point t, Duration d) {
  return Point(std::chrono::duration_cast<typename Point::duration>(saturatedSum(t.time_since_epoch(), d)));
}
inline double toSeconds(Duration d) { return std::chrono::duration<double>(d).count(); }
inline double secondsSince1970(TimePoint t) { return toSeconds(t.time_since_epoch()); }

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
  virtual bool isVirtual() const = 0;
};

class RealClock final : public Clock {
 public:
  TimePoint now() const override {
    return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now()) + Duration(adjustment_.load());
  }
  bool isVirtual() const override { return false; }
  // The device's wall time set off the system's by d, as a user setting the clock does.
  void setAdjustment(Duration d) { adjustment_ = d.count(); }

 private:
  std::atomic<std::int64_t> adjustment_{0};
};

class VirtualClock final : public Clock {
 public:
  // Starts at the whole second of the real time, so dates look like today's.
  VirtualClock();
  explicit VirtualClock(TimePoint start) : now_(start.time_since_epoch().count()) {}
  TimePoint now() const override { return TimePoint(Duration(now_.load())); }
  bool isVirtual() const override { return true; }
  // Never moves backwards.
  void setNow(TimePoint t);

 private:
  std::atomic<std::int64_t> now_;
};

}  // namespace platform
