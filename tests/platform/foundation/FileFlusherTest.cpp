/*
 * Counts the flushes that file writes cause, and on which thread, to pin down when written data is
 * forced to disk. The counters are running totals, so each test takes a reading first and compares
 * differences. One test goes through the pairings of thread, process option and durability, one
 * holds the flusher busy so that writes pile up behind it, and one ends the app with a change
 * still unsaved.
 */
#include "platform/foundation/FileFlusher.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

// Durable writes are switched on explicitly, since the tests using this expect real flushes to be
// counted.
corvtest::TestProcessOptions durableApp() {
  corvtest::TestProcessOptions options;
  options.durableWrites = true;
  return options;
}

// A file that cannot be opened reads as empty text, so a comparison with the expected content
// fails.
std::string flushedFileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Result<void> writeText(const std::filesystem::path& p, const std::string& text, Durability durability) {
  return writeFileAtomically(p, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0644, durability);
}

// Holds the flusher's thread in a job until release(), so that what is queued meanwhile
// waits for it in one batch.
class HeldFlusher {
 public:
  // Returns only once the job is running on the flusher, so whatever is queued afterwards is
  // certain to find it busy.
  explicit HeldFlusher(FileFlusher& flusher) {
    holder_ = std::thread([this, &flusher] {
      (void)flusher.runAndWait([this]() -> Result<void> {
        std::unique_lock<std::mutex> lock(mutex_);
        running_ = true;
        changed_.notify_all();
        // Waiting gives up the mutex, which lets the constructor see running_ and release() set
        // released_. The predicate keeps a spurious wakeup from ending the job early.
        changed_.wait(lock, [this] { return released_; });
        return {};
      });
    });
    // If the job has already started, the predicate is true at once and the earlier notification
    // is not missed.
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return running_; });
  }
  ~HeldFlusher() {
    // Must come before the join: the thread ends only after its job does, and the job waits for
    // released_.
    release();
    holder_.join();
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool running_ = false;
  bool released_ = false;
  // Started in the constructor's body, when the mutex, condition and flags it uses already exist.
  std::thread holder_;
};

}  // namespace

// Where each write's flushes are made: the main thread makes none, yet what must be on
// the disk when the call returns is, and the rest follows on the flusher.
TEST(FileFlusher, TheMainThreadNeverFlushesAndEachWriteIsOnTheDiskWhenItsDurabilitySays) {
  struct Case {
    const char* name;
    bool durableProcess;
    bool fromMainThread;
    Durability durability;
    int flushesOnCaller;      // made by the writing thread before it returns
    int flushesBeforeReturn;  // made anywhere before the call returns
    int flushesOnceFlushed;   // made anywhere once the flusher is idle
  };
  const Case cases[] = {
      {"main thread, as the process", true, true, Durability::AsProcess, 0, 0, 2},
      {"main thread, before return", true, true, Durability::BeforeReturn, 0, 2, 2},
      {"worker thread, as the process", true, false, Durability::AsProcess, 2, 2, 2},
      {"worker thread, before return", true, false, Durability::BeforeReturn, 2, 2, 2},
      {"main thread, never", true, true, Durability::Never, 0, 0, 0},
      {"process without durable writes", false, true, Durability::BeforeReturn, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    corvtest::TestProcessOptions options;
    options.durableWrites = c.durableProcess;
    corvtest::TestProcess app(options);
    Process& process = app.process();
    const auto file = process.containerDir() / "Documents" / "state.json";
    // Written without flushing and before the first reading, so that the measured write replaces a
    // file and the setup adds nothing to the counts.
    ASSERT_TRUE(writeText(file, "old", Durability::Never));

    const std::uint64_t allBefore = flushCountInAll();
    std::uint64_t onCaller = 0;
    std::uint64_t atReturn = 0;
    auto write = [&] {
      // Read inside the lambda, so that it concerns the thread that runs the write, be it main or
      // worker.
      const std::uint64_t callerBefore = flushCountOnThread(std::this_thread::get_id());
      ASSERT_TRUE(writeText(file, "new", c.durability));
      // Taken right after the write returns, before the file is read back, to leave out as much
      // later flushing as possible.
      atReturn = flushCountInAll() - allBefore;
      onCaller = flushCountOnThread(std::this_thread::get_id()) - callerBefore;
      EXPECT_EQ(flushedFileText(file), "new") << "replaced before the call returns";
    };
    if (c.fromMainThread) {
      write();
    } else {
      std::thread worker([&] {
        Process::Scope scope(process);
        write();
      });
      // The join also makes the counts stored by the worker visible to the checks below.
      worker.join();
    }
    EXPECT_EQ(onCaller, static_cast<std::uint64_t>(c.flushesOnCaller));
    // Where zero is expected, the flusher may already have begun on its own thread, so the count
    // at return is not fixed; the total after waiting is checked instead.
    if (c.flushesBeforeReturn > 0) {
      EXPECT_EQ(atReturn, static_cast<std::uint64_t>(c.flushesBeforeReturn));
    }
    process.fileFlusher().waitUntilFlushed();
    EXPECT_EQ(flushCountInAll() - allBefore, static_cast<std::uint64_t>(c.flushesOnceFlushed));
  }
}

TEST(FileFlusher, WritesThatWaitTogetherForTheFlusherAreFlushedOnce) {
  corvtest::TestProcess app(durableApp());
  FileFlusher& flusher = app.process().fileFlusher();
  auto& defaults = UserDefaults::standardUserDefaults();
  const std::uint64_t before = flushCountInAll();
  const std::uint64_t mainBefore = flushCountOnThread(std::this_thread::get_id());
  {
    // The inner block matters: its end destroys held and frees the flusher. Were it still held,
    // the wait below would not return.
    HeldFlusher held(flusher);
    for (int i = 0; i < 8; ++i) {
      // A new value each time gives every synchronize() a change to write. Flushed one by one,
      // eight writes would make 16 flushes instead of 2.
      defaults.setObject(Value(i), "step");
      ASSERT_TRUE(defaults.synchronize());
    }
  }
  flusher.waitUntilFlushed();
  EXPECT_EQ(flushCountInAll() - before, 2u) << "the preferences file and its directory, once each";
  EXPECT_EQ(flushCountOnThread(std::this_thread::get_id()), mainBefore) << "this thread is the app's main thread";
}

TEST(FileFlusher, AnAppThatEndsFlushesWhatItWroteLastBeforeItIsGone) {
  corvtest::TestProcess app(durableApp());
  const std::uint64_t before = flushCountInAll();
  UserDefaults::standardUserDefaults().setObject(Value("player01"), "WC_username");
  // No synchronize(): the app's end writes the change, and flushes it before it is gone.
  app.relaunch();
  // The reading before the change and this one enclose the app's end, so the two flushes made
  // there are counted.
  EXPECT_EQ(flushCountInAll() - before, 2u);
  // The relaunched app has to find the value in the file the ended one left.
  EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("WC_username"), "player01");
}
