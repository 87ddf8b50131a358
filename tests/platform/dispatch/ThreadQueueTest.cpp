// A queue with a thread of its own: its work goes on with every worker of the pool busy,
// counts as the process's work, and is refused once the process is ending.
#include "platform/dispatch/ThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Sync.h"
#include "platform/foundation/Log.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

TEST(ThreadQueue, RunsItsWorkInOrderOnOneThreadWhileEveryWorkerOfThePoolIsBusy) {
  corvtest::TestProcess tp;
  auto started = std::make_shared<std::atomic<int>>(0);
  auto hold = std::make_shared<Semaphore>();
  constexpr int kWorkers = static_cast<int>(Dispatch::kMaxPoolThreads);
  for (int i = 0; i < kWorkers; ++i) {
    globalQueue()->async([started, hold] {
      ++*started;
      hold->waitFor(seconds(60));
    });
  }
  ASSERT_TRUE(mainLoop().runUntil([&] { return started->load() == kWorkers; }, seconds(10)));

  QueuePtr queue = Dispatch::current().makeThreadQueue("own");
  struct Seen {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    bool current = true;
  };
  auto seen = std::make_shared<Seen>();
  constexpr int kBlocks = 50;
  for (int i = 0; i < kBlocks; ++i) {
    queue->async([seen, queue, i] {
      std::lock_guard<std::mutex> lock(seen->mutex);
      seen->order.push_back(i);
      seen->threads.push_back(std::this_thread::get_id());
      seen->current = seen->current && queue->isCurrent();
    });
  }
  auto last = std::make_shared<std::atomic<bool>>(false);
  queue->async([last] { *last = true; });
  ASSERT_TRUE(mainLoop().runUntil([&] { return last->load(); }, seconds(10)));
  {
    std::lock_guard<std::mutex> lock(seen->mutex);
    ASSERT_EQ(seen->order.size(), static_cast<std::size_t>(kBlocks));
    for (int i = 0; i < kBlocks; ++i) EXPECT_EQ(seen->order[i], i);
    for (const auto& id : seen->threads) EXPECT_EQ(id, seen->threads.front());
    EXPECT_NE(seen->threads.front(), std::this_thread::get_id());
    EXPECT_TRUE(seen->current);
  }
  for (int i = 0; i < kWorkers; ++i) hold->signal();
}

// A pump until idle waits for a block in hand on the queue and for what it posts.
TEST(ThreadQueue, ItsWorkInHandKeepsTheProcessBusy) {
  corvtest::TestProcess tp;
  QueuePtr queue = Dispatch::current().makeThreadQueue("own");
  auto go = std::make_shared<Semaphore>();
  auto done = std::make_shared<bool>(false);
  queue->async([go, done] {
    go->waitFor(seconds(30));
    mainQueue()->async([done] { *done = true; });
  });
  EXPECT_FALSE(Dispatch::current().isIdle());
  go->signal();
  ASSERT_TRUE(mainLoop().pumpUntilIdle(seconds(30)));
  EXPECT_TRUE(*done);
}

// The ending process serves a block in hand that waits for the main queue, then takes no
// more work: a sync caller refused then runs its block itself, and the refusal is said.
TEST(ThreadQueue, TheEndingProcessLetsItsBlockInHandFinishAndRefusesTheRest) {
  struct Shared {
    Semaphore started, proceed;
    std::atomic<bool> servedByMain{false};
    std::atomic<int> ranOnCaller{0};
    std::atomic<bool> finished{false};
  };
  auto shared = std::make_shared<Shared>();
  LogCapture log;
  {
    corvtest::TestProcess tp;
    QueuePtr queue = Dispatch::current().makeThreadQueue("own");
    queue->async([shared] {
      shared->started.signal();
      mainQueue()->sync([shared] { shared->servedByMain = true; });
    });
    globalQueue()->async([shared, queue] {
      shared->started.signal();
      shared->proceed.wait();
      queue->sync([&] { ++shared->ranOnCaller; });
      shared->finished = true;
    });
    ASSERT_TRUE(shared->started.waitFor(seconds(30)));
    ASSERT_TRUE(shared->started.waitFor(seconds(30)));
    // Runs only once the process is ending: its main queue is served while threads finish.
    mainQueue()->async([shared] { shared->proceed.signal(); });
  }
  EXPECT_TRUE(shared->servedByMain);
  EXPECT_TRUE(shared->finished);
  EXPECT_EQ(shared->ranOnCaller.load(), 1);
  EXPECT_TRUE(log.contains("queue own dropped a block: the process is ending"));
}

}  // namespace
