#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Process.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

// An alert's button ends the app while timers, delayed calls and queued work are pending:
// the test's handler sees the status, and none of that work runs afterwards.
TEST(ProcessExit, NoWorkRunsAfterTheAppExits) {
  corvtest::TestProcess app;
  Process& process = app.process();
  std::optional<int> status;
  process.setExitHandler([&](int s) { status = s; });

  std::vector<std::string> ran;
  Timer everyMinute(mainQueue(), seconds(60), seconds(0), [&] { ran.push_back("repeating"); });
  after(seconds(3), [&] { ran.push_back("delayed"); });
  auto worker = Dispatch::current().makeSerialQueue("worker");
  after(seconds(1), [&] {
    ran.push_back("button");
    // Posted before the exit and still waiting when it comes: the app is gone before its turn.
    mainQueue()->async([&] { ran.push_back("posted before"); });
    process.exit(0);
    // Whatever a careless caller still starts goes nowhere.
    after(seconds(1), [&] { ran.push_back("after exit"); });
    globalQueue()->async([&] { ran.push_back("global"); });
    worker->async([&] { ran.push_back("serial"); });
    mainQueue()->async([&] { ran.push_back("main"); });
  });

  mainLoop().advance(seconds(600));
  mainLoop().drain();

  EXPECT_EQ(status, 0);
  EXPECT_EQ(ran, std::vector<std::string>{"button"});
}

// The teardown joins the pool's threads, so a pooled block that ends the app cannot wait
// for it: the program ends at once with the status.
TEST(ProcessExitDeathTest, AnExitOffTheMainThreadEndsTheProgramWithItsStatus) {
  GTEST_FLAG_SET(death_test_style, "fast");  // forked: the child leaves no device root behind
  corvtest::TestProcess app;
  EXPECT_EXIT(
      {
        globalQueue()->async([] { Process::current().exit(9); });
        mainLoop().runUntil([] { return false; }, seconds(10));
      },
      ::testing::ExitedWithCode(9), "");
}

}  // namespace
