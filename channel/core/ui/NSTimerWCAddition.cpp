/*
 * Keeps at most one scheduled main-queue timer, tracked by a validity flag and the id of the
 * schedule. Creating and resuming schedule it, pausing cancels it, and each firing comes back
 * through fire(), which ends a one-shot timer before running the callback. Invalidation is final:
 * resuming does nothing afterwards.
 */
#include "channel/core/ui/NSTimerWCAddition.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"

namespace channel {

NSTimerWCAddition::NSTimerWCAddition(double interval, bool repeats, Block block)
    : interval_(interval), repeats_(repeats), block_(std::move(block)) {}

NSTimerWCAddition::~NSTimerWCAddition() { unschedule(); }

std::shared_ptr<NSTimerWCAddition> NSTimerWCAddition::wy_scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                                        Block block) {
  CORV_ASSERT_MAIN_THREAD();
  // Scheduling waits until the shared pointer exists, since weak_from_this() would give an empty
  // pointer inside the constructor.
  std::shared_ptr<NSTimerWCAddition> timer(new NSTimerWCAddition(interval, repeats, std::move(block)));
  timer->schedule(platform::seconds(interval));
  return timer;
}

void NSTimerWCAddition::schedule(platform::Duration firstDelay) {
  // Cancelling first keeps a second resume from leaving two timers running.
  unschedule();
  std::weak_ptr<NSTimerWCAddition> weak = weak_from_this();
  auto& dispatch = platform::Dispatch::current();
  const auto interval = repeats_ ? platform::seconds(interval_) : platform::Duration::zero();
  // A strong capture would let the schedule keep the timer alive, so an owner dropping it would
  // not stop it.
  id_ = dispatch.schedule(dispatch.mainQueue(), firstDelay, interval, [weak] {
    if (auto self = weak.lock()) self->fire();
  });
}

void NSTimerWCAddition::unschedule() {
  if (id_ == 0) return;
  platform::Dispatch::current().cancel(id_);
  id_ = 0;
}

void NSTimerWCAddition::fire() {
  if (!valid_) return;
  if (!repeats_) {
    id_ = 0;
    valid_ = false;
  }
  // The block may invalidate the timer (dropping the block) or drop the last hold on it.
  auto keep = shared_from_this();
  if (auto block = block_) block(*this);
}

void NSTimerWCAddition::pause() {
  CORV_ASSERT_MAIN_THREAD();
  if (valid_) unschedule();
}

void NSTimerWCAddition::resume() { resumeWithTimeInterval(0); }

void NSTimerWCAddition::resumeWithTimeInterval(double s) {
  CORV_ASSERT_MAIN_THREAD();
  if (valid_) schedule(platform::seconds(s));
}

void NSTimerWCAddition::invalidate() {
  CORV_ASSERT_MAIN_THREAD();
  valid_ = false;
  unschedule();
  block_ = nullptr;
}

}  // namespace channel
