#include "platform/dispatch/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Sync.h"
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
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  {
    corvtest::TestProcess tp;
    globalQueue()->async([&] {
      started = true;
      mainQueue()->sync([] {});
      finished = true;
    });
    while (!started) std::this_thread::yield();
  }  // the process ends here, with the worker waiting on the main queue
  EXPECT_TRUE(finished);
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
