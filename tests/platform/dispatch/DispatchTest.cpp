#include "platform/dispatch/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Sync.h"
#include "platform/foundation/Log.h"
#include "tests/support/TestProcess.h"

using namespace platform;

TEST(Dispatch, VirtualClockFiresDelayedCallsInTimeOrder) {
  corvtest::TestProcess tp;
  std::vector<std::string> fired;
  auto start = currentClock().now();
  after(seconds(3), [&] { fired.push_back("3s"); });
  after(seconds(1), [&] {
    fired.push_back("1s");
    after(seconds(1), [&] { fired.push_back("1s+1s"); });
  });
  after(seconds(1), [&] { fired.push_back("1s second"); });
  TimerId cancelled = after(seconds(2), [&] { fired.push_back("cancelled"); });
  Dispatch::current().cancel(cancelled);

  mainLoop().advance(seconds(0.5));
  EXPECT_TRUE(fired.empty());
  mainLoop().advance(seconds(10));
  EXPECT_EQ(fired, (std::vector<std::string>{"1s", "1s second", "1s+1s", "3s"}));
  EXPECT_EQ(currentClock().now() - start, seconds(10.5));
}

// A delay past what the clock counts (a server's interval of centuries, say) is a timer that
// never comes due, on either clock, not one wrapped round into the past.
TEST(Dispatch, ADelayPastTheClocksEndNeverComesDue) {
  EXPECT_EQ(seconds(1e300), Duration::max());
  EXPECT_EQ(seconds(-1e300), Duration::min());
  EXPECT_EQ(seconds(9.3e9), Duration::max());
  EXPECT_EQ(seconds(2.5), milliseconds(2500));
  for (ClockKind clock : {ClockKind::Virtual, ClockKind::Real}) {
    SCOPED_TRACE(clock == ClockKind::Virtual ? "virtual" : "real");
    corvtest::TestProcess tp({.clock = clock});
    int fired = 0;
    for (double delay : {9.0e9, 9.3e9, 1e300}) after(seconds(delay), [&] { ++fired; });
    Timer repeating(mainQueue(), seconds(4.0e9), {}, [&] { ++fired; });
    // Virtual time moves on five billion seconds, then two: the repeating timer's first tick
    // falls due, its second lies past the end. Real time moves on only as the test runs.
    const int due = clock == ClockKind::Virtual ? 1 : 0;
    mainLoop().advance(seconds(5.0e9));
    mainLoop().runUntil([] { return false; }, milliseconds(20));
    EXPECT_EQ(fired, due);
    mainLoop().advance(seconds(2.0e9));
    mainLoop().runUntil([] { return false; }, milliseconds(20));
    EXPECT_EQ(fired, due);
    EXPECT_TRUE(repeating.isValid());
    // A wait or a pump limited past the clock's end has not passed at once, and time moved
    // on past the end stays there rather than running back.
    EXPECT_FALSE(WaitLimit(Dispatch::current(), Duration::max()).passed());
    int looks = 0;
    EXPECT_TRUE(mainLoop().runUntil([&] { return ++looks == 3; }, Duration::max()));
    if (clock == ClockKind::Virtual) {
      const TimePoint before = currentClock().now();
      mainLoop().advance(Duration::max());
      EXPECT_GE(currentClock().now(), before);
    }
  }
}

TEST(Dispatch, RepeatingTimerFiresEachIntervalUntilCancelled) {
  corvtest::TestProcess tp;
  std::vector<double> at;
  auto start = currentClock().now();
  Timer timer(mainQueue(), seconds(120), seconds(1), [&] { at.push_back(toSeconds(currentClock().now() - start)); });
  mainLoop().advance(seconds(400));
  EXPECT_EQ(at, (std::vector<double>{120, 240, 360}));
  timer.cancel();
  mainLoop().advance(seconds(400));
  EXPECT_EQ(at.size(), 3u);
}

// A poll that starts at once: its first tick needs no time to pass, on either clock,
// and a cancel from its 32nd tick ends it 62 s in.
TEST(Dispatch, ATimerStartedNowTicksAtTheQueuesNextTurnThenEachInterval) {
  for (ClockKind kind : {ClockKind::Virtual, ClockKind::Real}) {
    corvtest::TestProcess tp({.clock = kind});
    auto start = currentClock().now();
    std::vector<double> at;
    Timer poll;
    poll = Timer(mainQueue(), Duration::zero(), seconds(2), Duration::zero(), [&] {
      at.push_back(toSeconds(currentClock().now() - start));
      if (at.size() == 32) poll.cancel();
    });
    EXPECT_TRUE(at.empty());  // posted, not run inside the constructor
    mainLoop().drain();
    ASSERT_EQ(at.size(), 1u);
    if (kind == ClockKind::Real) continue;
    EXPECT_EQ(at[0], 0);
    mainLoop().advance(seconds(100));
    ASSERT_EQ(at.size(), 32u);
    EXPECT_EQ(at[1], 2);
    EXPECT_EQ(at.back(), 62);
    EXPECT_FALSE(poll.isValid());

    // Cancelled before the queue's turn, the first tick does not run.
    int ticks = 0;
    Timer dropped(mainQueue(), Duration::zero(), seconds(120), Duration::zero(), [&] { ++ticks; });
    dropped.cancel();
    mainLoop().advance(seconds(240));
    EXPECT_EQ(ticks, 0);
  }
}

// Work that hops between queues is all run; a timer due later and virtual time are
// left alone; work outside the queues keeps the process busy until it ends.
TEST(Dispatch, PumpingUntilIdleRunsWorkOnEveryQueueButMovesNoTime) {
  corvtest::TestProcess tp;
  auto start = currentClock().now();
  std::atomic<int> ran{0};
  bool later = false;
  after(seconds(1), [&] { later = true; });
  auto serial = Dispatch::current().makeSerialQueue("hops");
  serial->async([&] {
    ++ran;
    mainQueue()->async([&] {
      ++ran;
      globalQueue()->async([&] { ++ran; });
    });
  });
  EXPECT_TRUE(mainLoop().pumpUntilIdle());
  EXPECT_EQ(ran.load(), 3);
  EXPECT_FALSE(later);
  EXPECT_EQ(currentClock().now(), start);

  Dispatch::current().beginOutsideWork();
  EXPECT_FALSE(mainLoop().pumpUntilIdle(milliseconds(20)));
  Dispatch::current().endOutsideWork();
  EXPECT_TRUE(mainLoop().pumpUntilIdle());
  mainLoop().advance(seconds(1));
  EXPECT_TRUE(later);
}

TEST(Dispatch, TimersOnOtherQueuesFireInOrderWithMainQueueTimers) {
  corvtest::TestProcess tp;
  auto serial = Dispatch::current().makeSerialQueue("worker");
  std::mutex m;
  std::vector<std::string> fired;
  auto note = [&](std::string s) {
    std::lock_guard<std::mutex> lock(m);
    fired.push_back(std::move(s));
  };
  serial->after(seconds(2), [&] {
    EXPECT_TRUE(serial->isCurrent());
    note("serial 2s");
  });
  globalQueue()->after(seconds(1), [&] { note("global 1s"); });
  after(seconds(3), [&] { note("main 3s"); });
  // A worker timer that hops back to main still lands before later timers.
  globalQueue()->after(seconds(2.5), [&] { mainQueue()->async([&] { note("main from worker 2.5s"); }); });
  mainLoop().advance(seconds(5));
  EXPECT_EQ(fired, (std::vector<std::string>{"global 1s", "serial 2s", "main from worker 2.5s", "main 3s"}));
}

TEST(Dispatch, SerialQueueRunsWorkOneAtATimeInOrder) {
  corvtest::TestProcess tp;
  auto q = Dispatch::current().makeSerialQueue("serial");
  std::vector<int> order;
  std::atomic<int> running{0};
  bool overlapped = false;
  for (int i = 0; i < 200; ++i)
    q->async([&, i] {
      if (running.fetch_add(1) != 0) overlapped = true;
      order.push_back(i);
      running.fetch_sub(1);
    });
  int last = -1;
  q->sync([&] { last = order.back(); });
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(last, 199);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
}

TEST(Dispatch, WorkFromOtherThreadsRunsOnTheMainThreadWhenPumped) {
  corvtest::TestProcess tp;
  std::atomic<bool> done{false};
  bool onMain = false;
  globalQueue()->async([&] {
    EXPECT_FALSE(isMainThread());
    EXPECT_EQ(&Process::current(), &tp.process());
    mainQueue()->async([&] {
      onMain = isMainThread();
      done = true;
    });
  });
  EXPECT_TRUE(mainLoop().runUntil([&] { return done.load(); }, seconds(5)));
  EXPECT_TRUE(onMain);
}

TEST(Dispatch, SyncToMainFromWorkerWhileMainWaitsDoesNotDeadlock) {
  corvtest::TestProcess tp;
  int value = 0;
  globalQueue()->sync([&] { mainQueue()->sync([&] { value = 42; }); });
  EXPECT_EQ(value, 42);
}

// Blocks that wait for one another, each on a worker of its own, as long as the pool has
// room: a group of them all start or all wait out their limit.
class Rendezvous {
 public:
  explicit Rendezvous(int size) : size_(size) {}
  // Counts the caller in and waits (at most `limit`, real time) for the whole group.
  void meet(Duration limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++arrived_;
    cv_.notify_all();
    if (cv_.wait_for(lock, limit, [&] { return arrived_ >= size_; })) ++met_;
    ++left_;
  }
  int met() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return met_;
  }
  bool allLeft() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return left_ == size_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  const int size_;
  int arrived_ = 0, met_ = 0, left_ = 0;
};

// The pool grows while its work outnumbers its idle workers. A burst of blocks posted
// while a few workers idle must not be left to those few: blocks that wait for each
// other would otherwise sit behind them until they give up.
TEST(Dispatch, ABurstOfWorkPostedWhileAFewWorkersIdleGetsAWorkerEach) {
  corvtest::TestProcess tp;
  constexpr int kIdle = 3;
  auto first = std::make_shared<Rendezvous>(kIdle);
  for (int i = 0; i < kIdle; ++i) globalQueue()->async([first] { first->meet(seconds(10)); });
  ASSERT_TRUE(mainLoop().runUntil([&] { return first->allLeft(); }, seconds(30)));
  ASSERT_EQ(first->met(), kIdle);
  ASSERT_TRUE(mainLoop().pumpUntilIdle());  // the workers are idle again

  constexpr int kBurst = 20;
  auto burst = std::make_shared<Rendezvous>(kBurst);
  for (int i = 0; i < kBurst; ++i) globalQueue()->async([burst] { burst->meet(seconds(1)); });
  ASSERT_TRUE(mainLoop().runUntil([&] { return burst->allLeft(); }, seconds(60)));
  EXPECT_EQ(burst->met(), kBurst) << "blocks of the burst waited for the idle workers to come free";
}

TEST(Dispatch, SemaphoreTimesOutAndOnceRunsOnce) {
  Semaphore s;
  EXPECT_FALSE(s.waitFor(milliseconds(5)));
  s.signal();
  EXPECT_TRUE(s.waitFor(milliseconds(5)));
  Once once;
  int calls = 0;
  for (int i = 0; i < 3; ++i) once.call([&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(Dispatch, RealClockTimerFiresAndProcessEndsCleanly) {
  corvtest::TestProcess tp({.clock = ClockKind::Real});
  bool fired = false;
  after(milliseconds(20), [&] { fired = true; });
  EXPECT_TRUE(mainLoop().runUntil([&] { return fired; }, seconds(5)));
  // Pending work and timers are dropped when the process ends.
  after(seconds(100), [] {});
  globalQueue()->async([] {});
}

TEST(Dispatch, EndingTheProcessServesAWorkerWaitingOnTheMainQueue) {
  struct Shared {
    Semaphore started;
    std::atomic<bool> finished{false};
  };
  auto shared = std::make_shared<Shared>();
  {
    corvtest::TestProcess tp;
    globalQueue()->async([shared] {
      shared->started.signal();
      mainQueue()->sync([] {});
      shared->finished = true;
    });
    ASSERT_TRUE(shared->started.waitFor(seconds(30)));
  }  // the process ends here, with the worker waiting on the main queue
  EXPECT_TRUE(shared->finished);
}

// Ends the test executable with a message when a scene that must finish hangs, so a
// hang shows as this test failing rather than as the whole run timing out.
class Watchdog {
 public:
  explicit Watchdog(const char* scene) : thread_([this, scene] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!done_.wait_for(lock, std::chrono::seconds(60), [&] { return dismissed_; })) {
      std::fprintf(stderr, "hung: %s\n", scene);
      std::abort();
    }
  }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      dismissed_ = true;
    }
    done_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool dismissed_ = false;
  std::thread thread_;
};

// Work that reaches a serial or the global queue once the process is ending can no
// longer run on the pool: it is refused out loud, and a caller waiting in sync gets
// its block run on its own thread instead of waiting for ever (twice, so a queue
// left marked busy by the first refusal would show).
TEST(Dispatch, SyncRefusedByTheEndingProcessRunsOnTheCaller) {
  Watchdog watchdog("a sync refused by the ending process");
  struct Shared {
    Semaphore started, proceed;
    std::atomic<int> ran{0};
    std::atomic<bool> onSerial{false};
    std::atomic<bool> finished{false};
  };
  auto shared = std::make_shared<Shared>();
  LogCapture log;
  {
    corvtest::TestProcess tp;
    auto serial = Dispatch::current().makeSerialQueue("late");
    globalQueue()->async([shared, serial] {
      shared->started.signal();
      shared->proceed.wait();
      serial->sync([&] {
        shared->onSerial = serial->isCurrent();
        ++shared->ran;
      });
      serial->sync([&] {
        ++shared->ran;
        globalQueue()->sync([&] { ++shared->ran; });  // from off the global queue
      });
      shared->finished = true;
    });
    ASSERT_TRUE(shared->started.waitFor(seconds(30)));
    // Runs only once the process is ending: its main queue is served while workers finish.
    mainQueue()->async([shared] { shared->proceed.signal(); });
  }
  EXPECT_TRUE(shared->finished);
  EXPECT_EQ(shared->ran.load(), 3);
  EXPECT_TRUE(shared->onSerial);
  EXPECT_TRUE(log.contains("queue late dropped a block: the process is ending"));
  EXPECT_TRUE(log.contains("queue global dropped a block: the process is ending"));
}

// As on the phone, an exception no block catches ends the app, saying what it was;
// a queue never goes on quietly dead.
TEST(DispatchDeathTest, AnExceptionEscapingAQueuedBlockEndsTheProcessWithItsText) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* where;
    std::function<void()> post;
    const char* report;
  } cases[] = {
      {"main queue", [] { mainQueue()->async([] { throw std::runtime_error("token refused"); }); },
       "queue \"main\": token refused"},
      {"serial queue",
       [] { Dispatch::current().makeSerialQueue("tokens")->async([] { throw std::runtime_error("token refused"); }); },
       "queue \"tokens\": token refused"},
      {"global queue", [] { globalQueue()->async([] { throw 42; }); }, "queue \"global\": \\(not a std::exception\\)"},
      {"timer", [] { after(seconds(1), [] { throw std::logic_error("late tick"); }); }, "queue \"main\": late tick"},
  };
  for (const auto& c : cases) {
    EXPECT_DEATH(
        {
          corvtest::TestProcess tp;
          c.post();
          mainLoop().advance(seconds(2));
          mainLoop().runUntil([] { return false; }, seconds(10));
        },
        c.report)
        << c.where;
  }
  // The process ends through the terminate handler with the exception still current,
  // so a crash reporter's handler can record it.
  EXPECT_DEATH(
      {
        std::set_terminate([] {
          try {
            if (std::current_exception()) std::rethrow_exception(std::current_exception());
          } catch (const std::exception& e) {
            std::fprintf(stderr, "handler saw: %s\n", e.what());
          }
          std::abort();
        });
        corvtest::TestProcess tp;
        mainQueue()->async([] { throw std::runtime_error("token refused"); });
        mainLoop().drain();
      },
      "handler saw: token refused");
}

void mainThreadOnlyEntry() { CORV_ASSERT_MAIN_THREAD(); }

// The checked builds hold "main thread only" to its word: the main thread passes, and
// any other thread is named and stopped before it can touch the object.
TEST(DispatchDeathTest, MainThreadOnlyEntryOnAnotherThreadEndsTheProcess) {
  if (!kMainThreadChecks) GTEST_SKIP() << "main-thread checks are compiled out of this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  corvtest::TestProcess tp;
  mainThreadOnlyEntry();
  mainQueue()->async(mainThreadOnlyEntry);
  mainLoop().drain();
  EXPECT_DEATH(globalQueue()->sync(mainThreadOnlyEntry), "mainThreadOnlyEntry is main thread only");
  EXPECT_DEATH(std::thread(mainThreadOnlyEntry).join(), "mainThreadOnlyEntry is main thread only");
}

// The main queue is pumped by the main thread alone: a worker that pumped it would run the
// main thread's work on itself, and hold its worker while it waited.
TEST(DispatchDeathTest, PumpingTheMainQueueFromAnotherThreadEndsTheProcess) {
  if (!kMainThreadChecks) GTEST_SKIP() << "main-thread checks are compiled out of this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  corvtest::TestProcess tp;
  Process& process = tp.process();
  EXPECT_DEATH(std::thread([&] {
                 Process::Scope scope(process);
                 mainLoop().runUntil([] { return true; }, seconds(1));
               }).join(),
               "runUntil is main thread only");
  EXPECT_DEATH(std::thread([&] {
                 Process::Scope scope(process);
                 mainLoop().pumpUntilIdle(seconds(1));
               }).join(),
               "pumpUntilIdle is main thread only");
}

// A wall clock set by hand (forwards or back) neither fires a timer early nor stalls it:
// delays are counted on a steady clock, while timestamps follow the wall clock.
TEST(Dispatch, SettingTheWallClockMovesNoRealTimer) {
  corvtest::TestProcess tp({.clock = ClockKind::Real});
  auto& clock = dynamic_cast<RealClock&>(currentClock());
  auto fired = std::make_shared<std::atomic<int>>(0);
  auto before = clock.now();

  after(seconds(600), [fired] { *fired += 100; });
  clock.setAdjustment(seconds(3600));
  EXPECT_GE(clock.now() - before, seconds(3600));
  mainLoop().runUntil([] { return false; }, milliseconds(50));
  EXPECT_EQ(fired->load(), 0) << "a ten-minute timer fired when the clock was set an hour on";

  clock.setAdjustment(-seconds(3600));
  after(milliseconds(20), [fired] { *fired += 1; });
  EXPECT_TRUE(mainLoop().runUntil([&] { return fired->load() == 1; }, seconds(30)))
      << "a short timer stalled when the clock was set an hour back";
  EXPECT_EQ(fired->load(), 1);
}

// Once cancel() returns, the timer runs no more ticks, not even one the timer thread
// has already posted to a queue that has not run it yet.
TEST(Dispatch, ACancelledTimerRunsNoTickAlreadyPosted) {
  corvtest::TestProcess tp({.clock = ClockKind::Real});
  auto& dispatch = Dispatch::current();
  // The timer thread has posted a tick once the timer's next due time has moved on
  // (by most of an interval: read against the wall clock, it wavers a little) or gone.
  auto waitForPost = [&](Duration interval) {
    std::optional<TimePoint> first = dispatch.nextDue();
    auto posted = [&] {
      auto next = dispatch.nextDue();
      return !next || (interval > Duration::zero() && *next - *first > interval / 2);
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      if (posted()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  auto ticks = std::make_shared<std::atomic<int>>(0);

  TimerId once = after(milliseconds(5), [ticks] { ++*ticks; });
  ASSERT_TRUE(waitForPost(Duration::zero()));
  dispatch.cancel(once);
  mainLoop().drain();
  EXPECT_EQ(ticks->load(), 0) << "one-shot";

  {
    Timer repeating(mainQueue(), milliseconds(40), Duration::zero(), [ticks] { ++*ticks; });
    ASSERT_TRUE(waitForPost(milliseconds(40)));
    repeating.cancel();
    mainLoop().drain();
  }
  EXPECT_EQ(ticks->load(), 0) << "repeating";

  // The same holds for a tick posted to another queue.
  auto serial = dispatch.makeSerialQueue("ticks");
  auto hold = std::make_shared<Semaphore>();
  serial->async([hold] { hold->waitFor(seconds(30)); });
  TimerId onSerial = serial->after(milliseconds(5), [ticks] { ++*ticks; });
  ASSERT_TRUE(waitForPost(Duration::zero()));
  dispatch.cancel(onSerial);
  hold->signal();
  serial->sync([] {});
  EXPECT_EQ(ticks->load(), 0) << "serial queue";
}

// sync keeps its semaphore on the waiter's stack: the waiter may return as soon as it
// sees the signal, so the signaller must be done with the semaphore by then. Many
// short round trips from every kind of caller give a thread checker the chance to
// see a late touch.
TEST(Dispatch, SyncRoundTripsLeaveNothingTouchingAFinishedWait) {
  corvtest::TestProcess tp;
  auto serial = Dispatch::current().makeSerialQueue("stress");
  std::atomic<int> ran{0};
  constexpr int kRounds = 300;
  for (int i = 0; i < kRounds; ++i) globalQueue()->sync([&] { ++ran; });
  std::atomic<bool> workersDone{false};
  globalQueue()->async([&] {
    for (int i = 0; i < kRounds; ++i) {
      serial->sync([&] { ++ran; });
      mainQueue()->sync([&] { ++ran; });
    }
    workersDone = true;
  });
  EXPECT_TRUE(mainLoop().runUntil([&] { return workersDone.load(); }, seconds(60)));
  EXPECT_EQ(ran.load(), 3 * kRounds);
}

TEST(Dispatch, SemaphoreMayGoAsSoonAsItsWaiterReturns) {
  for (int i = 0; i < 500; ++i) {
    auto* s = new Semaphore;
    std::thread signaller([s] { s->signal(); });
    s->wait();
    delete s;  // the signaller may still be returning from signal()
    signaller.join();
  }
}

// A worker's wait with a limit on the process clock ends when virtual time passes the
// limit, at that virtual moment; a signal before then wins; on the main thread, which
// alone moves virtual time, the limit is counted in real time.
TEST(Dispatch, AWaitWithALimitOnTheProcessClockEndsWhenVirtualTimePassesIt) {
  corvtest::TestProcess tp;
  Dispatch& dispatch = Dispatch::current();
  struct Shared {
    Semaphore gate;
    std::atomic<int> outcome{-1};  // -1 still waiting, else whether the wait got a signal
    std::atomic<std::int64_t> endedAt{0};
  };
  auto start = currentClock().now();
  auto waitOnWorker = [&](std::shared_ptr<Shared> shared, Duration limit) {
    // The limit starts here, on the main thread's view of virtual time, so no advance
    // can slip in before the worker begins to wait.
    auto deadline = std::make_shared<WaitLimit>(dispatch, limit);
    globalQueue()->async([shared, deadline] {
      bool got = shared->gate.waitUntil(*deadline);
      shared->endedAt = currentClock().now().time_since_epoch().count();
      shared->outcome = got ? 1 : 0;
      mainQueue()->async([] {});
    });
  };
  auto virtualSeconds = [&](const Shared& s) { return toSeconds(TimePoint(Duration(s.endedAt.load())) - start); };

  // Made off the main thread, the limit follows virtual time.
  auto timedOut = std::make_shared<Shared>();
  waitOnWorker(timedOut, seconds(30));
  mainLoop().advance(seconds(29.999));
  EXPECT_FALSE(mainLoop().runUntil([&] { return timedOut->outcome != -1; }, milliseconds(50)));
  mainLoop().advance(seconds(0.001));
  ASSERT_TRUE(mainLoop().runUntil([&] { return timedOut->outcome != -1; }));
  EXPECT_EQ(timedOut->outcome, 0);
  EXPECT_EQ(virtualSeconds(*timedOut), 30);

  auto signalled = std::make_shared<Shared>();
  waitOnWorker(signalled, seconds(3));
  signalled->gate.signal();
  ASSERT_TRUE(mainLoop().runUntil([&] { return signalled->outcome != -1; }));
  EXPECT_EQ(signalled->outcome, 1);
  EXPECT_EQ(virtualSeconds(*signalled), 30);

  Semaphore onMain;
  EXPECT_FALSE(onMain.waitFor(milliseconds(20), dispatch));
  onMain.signal();
  EXPECT_TRUE(onMain.waitFor(seconds(3), dispatch));
  EXPECT_EQ(toSeconds(currentClock().now() - start), 30);
}

// Time that will not come does not hold up an ending process: a worker waiting on the
// virtual clock is let go (as timed out) when the process ends.
TEST(Dispatch, EndingTheProcessEndsAWorkersWaitOnVirtualTime) {
  Watchdog watchdog("a worker waiting on virtual time as the process ends");
  struct Shared {
    Semaphore waiting, gate;
    std::atomic<int> outcome{-1};
  };
  auto shared = std::make_shared<Shared>();
  {
    corvtest::TestProcess tp;
    Dispatch& dispatch = Dispatch::current();
    globalQueue()->async([shared, &dispatch] {
      WaitLimit limit(dispatch, seconds(3600));
      shared->waiting.signal();
      shared->outcome = shared->gate.waitUntil(limit) ? 1 : 0;
    });
    ASSERT_TRUE(shared->waiting.waitFor(seconds(30)));
  }
  EXPECT_EQ(shared->outcome, 0);
}
