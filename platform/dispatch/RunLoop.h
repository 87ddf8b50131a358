// RunLoop: the main queue. Work posted from any thread runs on the process's main
// thread when that thread pumps the loop (runUntil, drain, run). Tests drive it:
// `advance` moves the virtual clock on and fires what falls due, in time order;
// `runUntil` pumps while real work (HTTP) completes; `pumpUntilIdle` pumps until
// the process has nothing left to do without time passing. Thread-safe to post to;
// the pumping calls belong to the main thread (runUntil and pumpUntilIdle check it).
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/dispatch/Queue.h"

namespace platform {

class RunLoop final : public Queue {
 public:
  // Another event loop that must run on the main thread beside this one (a web
  // engine's). While one is set, every drain first runs what it has ready, and every
  // wait of this loop (runUntil, pumpUntilIdle, run) waits in it instead, so its
  // events are served as they come; a post here ends such a wait through wake().
  class EventSource {
   public:
    virtual ~EventSource() = default;
    // Runs what is ready now; never blocks. Main thread.
    virtual void pump() = 0;
    // Blocks until it has events, wake() is called, or `limit` passes. Main thread.
    virtual void wait(Duration limit) = 0;
    // Ends a wait in hand, or the next one if none is. Any thread.
    virtual void wake() = 0;
  };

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

  // Sets (or, with null, removes) the event source; main thread. close() removes it:
  // an ended process serves no other loop's events either.
  void setEventSource(std::shared_ptr<EventSource> source);
  std::shared_ptr<EventSource> eventSource() const;

 private:
  // Waits until work is posted, more() holds, or `until`; in the event source when
  // one is set.
  void waitForWork(std::chrono::steady_clock::time_point until, const std::function<bool()>& more);


  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> pending_;
  bool closed_ = false;  // the process has ended: blocks are dropped, never run
  std::atomic<bool> stopped_{false};
  std::shared_ptr<EventSource> source_;  // under mutex_
};

}  // namespace platform
