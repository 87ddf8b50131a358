// The login road of a first launch with the app's durable writes: the player waits on
// the main thread, so it makes no flush, while everything the road saved still reaches
// the disk.
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/FileFlusher.h"
#include "platform/foundation/Process.h"
#include "tests/e2e/RoadFixture.h"

namespace e2etest {
namespace {

using MainThreadFlushTest = RoadFixture;

TEST_F(MainThreadFlushTest, FromLaunchToTheGamePageTheMainThreadMakesNoFlush) {
  platform::Process& app = process.process();
  app.setDurableWrites(true);
  ASSERT_EQ(app.mainThreadId(), std::this_thread::get_id());
  const std::uint64_t mainBefore = platform::flushCountOnThread(app.mainThreadId());
  const std::uint64_t allBefore = platform::flushCountInAll();

  launch();
  ASSERT_NO_FATAL_FAILURE(logInToTheGame());

  EXPECT_EQ(platform::flushCountOnThread(app.mainThreadId()) - mainBefore, 0u);
  app.fileFlusher().waitUntilFlushed();
  // The preferences, the keychain and the device's identifiers were written and flushed.
  EXPECT_GE(platform::flushCountInAll() - allBefore, 6u);
}

}  // namespace
}  // namespace e2etest
