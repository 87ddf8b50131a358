// Dispatch: the process's time and threads. It owns the clock, the main run loop,
// the global queue's thread pool and every delayed call and repeating timer. With
// the real clock a timer thread fires what falls due, counting delays on a steady
// clock (setting the wall clock moves no timer); with the virtual clock nothing
// comes due until `advance`, which fires due work in time order (work for other
// queues runs there, while the caller waits and keeps the main queue pumped). Work
// scheduled with no delay, a repeating timer's first tick included, is posted at
// once under either clock. A cancelled timer runs no tick that has not begun, even
// one already posted to its queue. Thread-safe.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"

namespace platform {

class Process;
class RunLoop;
class ThreadQueue;

class Dispatch {
 public:
  // The pool grows while every worker is busy, up to this many threads: callers block on
  // real work (HTTP, waits of up to 30 s), so a fixed small pool could starve.
  static constexpr std::size_t kMaxPoolThreads = 64;

  explicit Dispatch(Process& process);
  ~Dispatch();

  static Dispatch& current();

  Clock& clock() { return *clock_; }
  VirtualClock* virtualClock();  // null with the real clock
  RunLoop& main() { return *main_; }
  QueuePtr mainQueue();
  QueuePtr globalQueue() { return global_; }
  QueuePtr makeSerialQueue(std::string label);
  // A serial queue with a thread of its own (ThreadQueue), kept until the process ends: for
  // work that the pool's workers may block on, which must run however busy the pool is.
  QueuePtr makeThreadQueue(std::string label);
  bool isMainThread() const;

  // One-shot (interval zero) or repeating work on `queue`. A delay of zero or less
  // posts the (first) tick to the queue at once, whatever the clock; a repeating
  // timer then ticks every interval from now. Leeway is accepted for the callers'
  // sake; timers fire on time.
  TimerId schedule(QueuePtr queue, Duration delay, Duration interval, std::function<void()> fn);
  void cancel(TimerId id);
  bool isScheduled(TimerId id) const;

  // Virtual clock only (ignored with the real clock): moves time on by d, firing
  // everything that falls due on the way, in order. Call on the main thread.
  void advance(Duration d);
  // When the next timer is due, if any.
  std::optional<TimePoint> nextDue() const;

  // Work the process waits for that runs outside its queues (an HTTP exchange): begun
  // when it is handed out, ended once its result has been handed on.
  void beginOutsideWork();
  void endOutsideWork();
  // Nothing to do now: no work posted to the main queue, none waiting or running on
  // the pool or a thread queue, no outside work in flight and no timer due. A timer due later does not
  // count. Under the real clock a timer may come due the moment after.
  bool isIdle() const;
  // True from the moment the process starts ending.
  bool isEnding() const { return ending_.load(); }

  // Runs fn on a worker thread of the pool (used by the global and serial queues).
  // False, with fn dropped, once the process is ending. Work taken but still waiting
  // for a worker when the process ends is dropped too, and its `onDropped` runs.
  bool submitToPool(std::function<void()> fn, std::function<void()> onDropped = {});
  Process& process() { return process_; }

 private:
  friend class ThreadQueue;
  // A thread queue's block, from its taking until it has run or been dropped: counted
  // with the pool's tasks, so that work handed from one to the other is never seen as none.
  void takeWork();
  void finishWork();

  // Timers are due on their own time line: the virtual clock's time, or steady time
  // with the real clock. A one-shot timer stays listed, unqueued, from its post until
  // its tick runs, so that cancelling it still stops the tick.
  struct Entry {
    QueuePtr queue;
    Duration interval;
    std::shared_ptr<std::function<void()>> fn;
    Duration due;
    std::shared_ptr<std::atomic<bool>> live;  // false once cancelled
  };
  struct PoolTask {
    std::function<void()> run;
    std::function<void()> onDropped;
  };
  void shutdown();
  void timerThreadLoop();
  void poolWorker();
  void fire(TimerId id, const Entry& e);
  bool popDue(Duration limit, TimerId& id, Entry& out);
  Duration timerNow() const;
  std::function<void()> tick(TimerId id, const Entry& e);
  void forgetOneShot(TimerId id);

  Process& process_;
  std::unique_ptr<Clock> clock_;
  std::shared_ptr<RunLoop> main_;
  QueuePtr global_;

  mutable std::mutex timerMutex_;
  std::condition_variable timerWake_;
  std::map<TimerId, Entry> timers_;
  std::set<std::pair<Duration, TimerId>> byDue_;
  TimerId nextId_ = 1;
  std::thread timerThread_;
  bool stopping_ = false;

  mutable std::mutex poolMutex_;
  std::condition_variable poolWake_;
  std::deque<PoolTask> poolTasks_;
  std::vector<std::thread> poolThreads_;
  std::size_t idleWorkers_ = 0;  // waiting for a task, woken or not
  int runningWorkers_ = 0;  // started and not yet returned
  std::size_t poolInHand_ = 0;  // tasks taken and not yet finished, the thread queues' too
  bool poolStopping_ = false;

  std::mutex threadQueuesMutex_;
  std::vector<std::shared_ptr<ThreadQueue>> threadQueues_;

  std::atomic<std::size_t> outsideWork_{0};
  std::atomic<bool> ending_{false};
};

// Shorthands for the current process.
RunLoop& mainLoop();
QueuePtr mainQueue();
QueuePtr globalQueue();
Clock& currentClock();
TimerId after(Duration delay, std::function<void()> fn);  // on the main queue
bool isMainThread();

// A repeating timer; cancelled when cancelled explicitly or destroyed.
class Timer {
 public:
  Timer() = default;
  // The first tick one interval from now.
  Timer(QueuePtr queue, Duration interval, Duration leeway, std::function<void()> fn);
  // The first tick after firstDelay; zero or less ("start now") posts it to the queue
  // at once, so it runs at the queue's next turn without any time passing.
  Timer(QueuePtr queue, Duration firstDelay, Duration interval, Duration leeway, std::function<void()> fn);
  Timer(Timer&& o) noexcept;
  Timer& operator=(Timer&& o) noexcept;
  ~Timer();
  void cancel();
  bool isValid() const;

 private:
  Dispatch* dispatch_ = nullptr;
  TimerId id_ = 0;
};

}  // namespace platform
