#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

// Another loop beside the main one: records what the run loop asks of it; a wait ends
// on wake() (or at its limit), as a real one's does.
struct Loop : RunLoop::EventSource {
  std::mutex mutex;
  std::vector<std::string> calls;  // under mutex
  std::condition_variable woken;
  bool wakePending = false;
  int wakes = 0;

  void pump() override {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back("pump");
  }
  void wait(Duration limit) override {
    std::unique_lock<std::mutex> lock(mutex);
    calls.push_back("wait");
    woken.wait_for(lock, limit, [&] { return wakePending; });
    wakePending = false;
  }
  void wake() override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      wakePending = true;
      ++wakes;
    }
    woken.notify_all();
  }
};

}  // namespace

TEST(RunLoopEventSource, IsPumpedBeforePostedWorkAndWaitedInUntilAPostWakesIt) {
  corvtest::TestProcess tp;
  auto loop = std::make_shared<Loop>();
  mainLoop().setEventSource(loop);

  mainQueue()->async([&] { loop->calls.push_back("work"); });
  mainLoop().drain();
  EXPECT_EQ(loop->calls, (std::vector<std::string>{"pump", "work"}));

  // The main thread waits in the source; a post from another thread ends that wait.
  loop->calls.clear();
  bool done = false;
  auto main = mainQueue();
  std::thread poster([&] {
    for (bool waiting = false; !waiting; std::this_thread::yield()) {
      std::lock_guard<std::mutex> lock(loop->mutex);
      waiting = std::find(loop->calls.begin(), loop->calls.end(), "wait") != loop->calls.end();
    }
    main->async([&] { done = true; });
  });
  EXPECT_TRUE(mainLoop().runUntil([&] { return done; }, seconds(30)));
  poster.join();
  ASSERT_GE(loop->calls.size(), 3u);
  EXPECT_EQ(loop->calls[0], "pump");
  EXPECT_EQ(loop->calls[1], "wait");
  EXPECT_EQ(loop->calls.back(), "pump");
  EXPECT_GE(loop->wakes, 1);

  // An ended process serves the other loop no more.
  mainLoop().close();
  EXPECT_EQ(mainLoop().eventSource(), nullptr);
  loop->calls.clear();
  mainLoop().drain();
  EXPECT_TRUE(loop->calls.empty());
}
