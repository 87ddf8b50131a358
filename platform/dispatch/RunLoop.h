// RunLoop: the main queue. Work posted from any thread runs on the process's main
// thread when that thread pumps the loop (runUntil, drain, run). Tests drive it:
// `advance` moves the virtual clock on and fires what falls due, in time order;
// `runUntil` pumps while real work (HTTP) completes; `pumpUntilIdle` pumps until
// the process has nothing left to do without time passing. Thread-safe to post to;
// the pumping calls belong to the main thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/dispatch/Queue.h"

namespace platform {

class RunLoop final : public Queue {
 public:
  explicit RunLoop(Dispatch& dispatch) : Queue(dispatch, "main") {}

  void async(std::function<void()> fn) override;
  void post(std::function<void()> fn) { async(std::move(fn)); }
  bool isCurrent() const override;

  // Runs posted work until none is left. Returns how many items ran.
  std::size_t drain();
  // Pumps until done() holds or realLimit of wall time passes; returns done(). done()
  // is checked after each batch of posted work and every few milliseconds.
  bool runUntil(const std::function<bool()>& done, Duration realLimit = seconds(10));
  // Pumps until the process is idle (Dispatch::isIdle: nothing posted here, nothing
  // waiting or running on the pool, no HTTP in flight, no timer due), firing timers
  // due now, or until realLimit of wall time passes; returns whether it got there.
  // Under the virtual clock it never moves time: a request to a server that does not
  // answer stays in flight until an `advance` reaches its deadline.
  bool pumpUntilIdle(Duration realLimit = seconds(10));
  bool hasPending() const;
  // Pumps until stop() (the executable's main loop).
  void run();
  void stop();
  // The process has ended: blocks waiting now and posted later are dropped unrun (a
  // sync caller waiting on one is let go and runs its block itself).
  void close();

  // Virtual clock only: see Dispatch::advance.
  void advance(Duration d);

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> pending_;
  bool closed_ = false;  // the process has ended: blocks are dropped, never run
  std::atomic<bool> stopped_{false};
};

}  // namespace platform
