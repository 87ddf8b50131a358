// RunLoop: the main queue. Work posted from any thread runs on the process's main
// thread when that thread pumps the loop (runUntil, drain, run). Tests drive it:
// `advance` moves the virtual clock on and fires what falls due, in time order;
// `runUntil` pumps while real work (HTTP) completes. Thread-safe to post to.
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
  // Pumps until stop() (the executable's main loop).
  void run();
  void stop();

  // Virtual clock only: see Dispatch::advance.
  void advance(Duration d);

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> pending_;
  std::atomic<bool> stopped_{false};
};

}  // namespace platform
