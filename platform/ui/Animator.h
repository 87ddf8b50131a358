// Animator: view animations and timed transitions over the process clock. Nothing
// is drawn, so the values an animation block sets are final at once (as the model
// values are on the phone); what takes time is the completion, which runs on the
// main queue once delay + duration have passed. With the virtual clock a 0.3 s
// animation completes on mainLoop().advance(seconds(0.3)). The animator counts what
// is in flight so that a driver can wait for the screen to settle. One per Process;
// main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "platform/dispatch/Clock.h"

namespace platform {

class Process;

namespace AnimationOptions {
constexpr unsigned LayoutSubviews = 1u << 0;
constexpr unsigned AllowUserInteraction = 1u << 1;
constexpr unsigned BeginFromCurrentState = 1u << 2;
constexpr unsigned Repeat = 1u << 3;  // never completes
constexpr unsigned Autoreverse = 1u << 4;
constexpr unsigned CurveEaseInOut = 0u << 16;
constexpr unsigned CurveEaseIn = 1u << 16;
constexpr unsigned CurveEaseOut = 2u << 16;
constexpr unsigned CurveLinear = 3u << 16;
}  // namespace AnimationOptions

class Animator {
 public:
  explicit Animator(Process& process);
  static Animator& current();

  // Runs `animations` now; completion(true) follows after delay + duration. A block
  // that changes no animatable value completes on the next turn of the main queue.
  void animate(Duration duration, Duration delay, unsigned options, const std::function<void()>& animations,
               std::function<void(bool finished)> completion);
  // Work that finishes after d (a transition, the keyboard), in flight until then.
  void schedule(Duration d, std::function<void()> done);

  std::size_t inFlight() const { return pending_.size(); }
  // When the next piece of work in flight ends.
  std::optional<TimePoint> nextEnd() const;

  // Called by the setters of animatable view properties.
  static void noteChange();

 private:
  std::uint64_t track(TimePoint end);
  void untrack(std::uint64_t id) { pending_.erase(id); }

  Process& process_;
  std::map<std::uint64_t, TimePoint> pending_;
  std::uint64_t next_ = 1;
};

}  // namespace platform
