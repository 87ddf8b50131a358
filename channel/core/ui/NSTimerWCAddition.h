// NSTimerWCAddition: a main-queue timer that runs a callback and can be paused and
// resumed by moving its next firing. The timer holds the callback, not the object that
// made it, and lives while its owner holds it: dropping or invalidating it stops it.
// A one-shot timer is invalid once it has fired. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"

namespace channel {

class NSTimerWCAddition : public std::enable_shared_from_this<NSTimerWCAddition> {
 public:
  using Block = std::function<void(NSTimerWCAddition&)>;

  // Fires `interval` seconds from now, then every interval when it repeats.
  static std::shared_ptr<NSTimerWCAddition> wy_scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                             Block block);
  ~NSTimerWCAddition();
  NSTimerWCAddition(const NSTimerWCAddition&) = delete;
  NSTimerWCAddition& operator=(const NSTimerWCAddition&) = delete;

  bool isValid() const { return valid_; }
  // While valid: no firing until resumed.
  void pause();
  // While valid: fires now (on the next turn of the main queue), then every interval.
  void resume();
  // While valid: fires `seconds` from now, then every interval.
  void resumeWithTimeInterval(double seconds);
  void invalidate();
  bool isPaused() const { return valid_ && id_ == 0; }
  double timeInterval() const { return interval_; }

 private:
  NSTimerWCAddition(double interval, bool repeats, Block block);
  void schedule(platform::Duration firstDelay);
  void unschedule();
  void fire();

  double interval_;
  bool repeats_;
  Block block_;
  bool valid_ = true;
  platform::TimerId id_ = 0;
};

}  // namespace channel
