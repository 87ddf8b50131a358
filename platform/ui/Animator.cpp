/*
 * Runs an animation block at once and delivers its completion later through the main queue.
 * animate learns from noteChange, by way of a thread-local pointer, whether the block changed
 * anything, and passes the resulting time to schedule. schedule records the end time under a fresh
 * id until the work finishes.
 */
#include "platform/ui/Animator.h"

#include <algorithm>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace {
// Set while an animation block runs on this thread: whether it changed anything.
thread_local bool* t_changed = nullptr;
}  // namespace

Animator::Animator(Process& process) : process_(process) {}

Animator& Animator::current() { return Process::current().singleton<Animator>(); }

void Animator::noteChange() {
  if (t_changed) *t_changed = true;
}

std::uint64_t Animator::track(TimePoint end) {
  std::uint64_t id = next_++;
  pending_.emplace(id, end);
  return id;
}

std::optional<TimePoint> Animator::nextEnd() const {
  if (pending_.empty()) return std::nullopt;
  return std::min_element(pending_.begin(), pending_.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->second;
}

void Animator::animate(Duration duration, Duration delay, unsigned options, const std::function<void()>& animations,
                       std::function<void(bool)> completion) {
  bool changed = false;
  // Blocks can nest: the outer flag is put back afterwards, and a change made in the inner block
  // counts for the outer one too, which so keeps its full time.
  bool* outer = t_changed;
  t_changed = &changed;
  if (animations) animations();
  t_changed = outer;
  if (outer && changed) *outer = true;
  // A repeating animation is not tracked, so it never holds up a wait on inFlight.
  if (options & AnimationOptions::Repeat) return;
  Duration total = std::max(Duration::zero(), duration) + std::max(Duration::zero(), delay);
  if (!changed) total = Duration::zero();
  schedule(total, [completion = std::move(completion)] {
    if (completion) completion(true);
  });
}

void Animator::schedule(Duration d, std::function<void()> done) {
  auto& dispatch = process_.singleton<Dispatch>();
  std::uint64_t id = track(dispatch.clock().now() + std::max(Duration::zero(), d));
  auto finish = [this, id, done = std::move(done)] {
    // Untracking first lets done see this work as finished.
    untrack(id);
    if (done) done();
  };
  if (d <= Duration::zero())
    dispatch.mainQueue()->async(std::move(finish));
  else
    dispatch.schedule(dispatch.mainQueue(), d, Duration::zero(), std::move(finish));
}

}  // namespace platform
