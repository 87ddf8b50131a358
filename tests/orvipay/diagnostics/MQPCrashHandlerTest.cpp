// Crash capture in a forked child: the child crashes on purpose while a transaction
// runs; the parent reads what it left and sends it at the next transaction start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "orvipay/diagnostics/MQPCrashHandler.h"
#include "orvipay/diagnostics/MQPTrackUtil.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Process.h"
#include "tests/orvipay/diagnostics/DiagnosticsFixture.h"

using namespace orvipay;

namespace {

using orvtest::DiagnosticsFixture;

class MQPCrashHandlerTest : public DiagnosticsFixture {
 protected:
  // Runs `crash` in a forked child; true when the child did not end normally.
  static bool crashesInChild(const std::function<void()>& crash) {
    pid_t pid = fork();
    if (pid == 0) {
      crash();
      _exit(0);  // the crash did not end the child
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
};

// Signals are raised rather than provoked: a real fault under the address sanitizer
// meets its own handler first, and raise() reaches ours the same way in both builds.
// Under the sanitizer the child's report of the re-raised signal is expected: it shows
// the chain reached the handler that was there before ours.
TEST_F(MQPCrashHandlerTest, FatalSignalsLeaveACrashTrackThatIsSentAtTheNextStart) {
  for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
    SCOPED_TRACE(signal);
    gateway.cashier().clearCalls();
    manager().transactionWillStart("trade_no=\"CRASH\"");
    ASSERT_TRUE(MQPCrashHandler::isTracking());
    settle(0);
    EXPECT_TRUE(crashesInChild([signal] { raise(signal); }));
    manager().transactionDidFinish();  // the parent goes on, the child's note stays
    EXPECT_FALSE(MQPCrashHandler::isTracking());

    manager().transactionWillStart("trade_no=\"AFTER\"");
    settle(1);
    ASSERT_EQ(uploads().size(), 1u);
    const std::string text = uploads()[0];
    EXPECT_NE(text.find("(CRASH,-,-,-,-,-,-)"), std::string::npos);
    EXPECT_NE(text.find("(cs," + MQPCrashHandler::signalMessage(signal) + ",（"), std::string::npos) << text;
    manager().transactionDidFinish();
  }
}

// The exception's path allocates (the record is archived at once), and a child forked
// from this threaded test could inherit an allocator lock held by another thread: the
// child is a fresh run of this program instead, on this test's device and bundle.
constexpr const char* kChildDevice = "CORV_CRASH_CHILD_DEVICE";
constexpr const char* kChildBundle = "CORV_CRASH_CHILD_BUNDLE";

TEST(MQPCrashHandlerChild, ThrowsDuringATransaction) {
  const char* device = std::getenv(kChildDevice);
  const char* bundle = std::getenv(kChildBundle);
  if (!device || !bundle) GTEST_SKIP() << "the child run of AnUncaughtException...";
  platform::ProcessOptions options;
  options.deviceRoot = device;
  options.bundleDir = bundle;
  options.bundleId = orvtest::EntryTestHost::kBundleId;
  platform::Process process(options);
  platform::Process::Scope scope(process);
  MQPTrackManager::shared().transactionWillStart("trade_no=\"EXC\"");
  try {
    throw std::runtime_error("bad state, (x)");
  } catch (...) {
    std::terminate();
  }
}

TEST_F(MQPCrashHandlerTest, AnUncaughtExceptionIsRecordedBeforeThePreviousHandlerEndsTheProcess) {
  const std::string device = host.app.process().deviceRoot().string();
  const std::string bundle = host.app.bundleDir().string();
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=MQPCrashHandlerChild.ThrowsDuringATransaction";
  char* argv[] = {self.data(), filter.data(), nullptr};
  std::vector<std::string> env = {std::string(kChildDevice) + "=" + device, std::string(kChildBundle) + "=" + bundle};
  // Not this run's shard: the child runs its one test whichever shard this one is.
  for (char** e = environ; *e; ++e) {
    const std::string_view entry = *e;
    if (!entry.starts_with("GTEST_TOTAL_SHARDS=") && !entry.starts_with("GTEST_SHARD_INDEX=")) env.emplace_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the exception did not end the child";

  ASSERT_EQ(logFiles().size(), 1u);
  std::optional<MQPTrackModel> record = MQPTrackUtil::readTrackFromFile(logFiles()[0]);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->orderInfo(), "(EXC,-,-,-,-,-,-)");
  EXPECT_EQ(record->errorTrack().rfind("cs,std::runtime_error,bad state\xEF\xBC\x8C \xEF\xBC\x88x\xEF\xBC\x89 ", 0), 0u)
      << record->errorTrack();

  manager().transactionWillStart("trade_no=\"AFTER\"");
  settle(1);
  EXPECT_TRUE(logFiles().empty());
  manager().transactionDidFinish();
}

void customHandler(int) {}

TEST_F(MQPCrashHandlerTest, StopRestoresThePreviousHandlers) {
  struct sigaction mine {};
  mine.sa_handler = customHandler;
  sigemptyset(&mine.sa_mask);
  struct sigaction saved {};
  ASSERT_EQ(sigaction(SIGFPE, &mine, &saved), 0);
  std::terminate_handler terminate = std::get_terminate();

  manager().transactionWillStart("trade_no=\"T\"");
  struct sigaction during {};
  sigaction(SIGFPE, nullptr, &during);
  EXPECT_NE(during.sa_handler, customHandler);
  EXPECT_NE(std::get_terminate(), terminate);
  manager().transactionDidFinish();

  struct sigaction after {};
  sigaction(SIGFPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, customHandler);
  EXPECT_EQ(std::get_terminate(), terminate);
  sigaction(SIGFPE, &saved, nullptr);
}

}  // namespace
