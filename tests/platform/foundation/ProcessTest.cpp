/*
 * Covers a Process from start to exit, and a registry that finds classes by name. Start-up hooks
 * and registered classes are set up by namespace-scope initialisers before a test runs, and apply
 * to the processes started later. What they produce is kept in singletons belonging to a process,
 * so apps running side by side or one after another have separate state. Tests start from a
 * TestProcess and get further processes from a copy of its options or through its launch calls.
 */
#include "platform/foundation/Process.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

// What the start-up hooks below saw, kept by the process they ran in.
struct StartLog {
  std::vector<std::string> entries;
};

void note(Process& p, const std::string& what) {
  // A hook's work must land in the process being started, whichever else is alive.
  bool bound = &Process::current() == &p;
  // An entry made while another process is current gets a suffix, which makes the comparison with
  // kInOrder fail.
  p.singleton<StartLog>().entries.push_back(bound ? what : what + " (unbound)");
}

// As class-load work registers itself: from namespace-scope initialisers, in source order.
[[maybe_unused]] const bool kHooks = Process::addStartupHook("test.first", [](Process& p) { note(p, "first"); }) &&
                                     Process::addStartupHook("test.second", [](Process& p) { note(p, "second"); }) &&
                                     Process::addStartupHook("test.third", [](Process& p) { note(p, "third"); });

constexpr const char* kRefusingBundle = "com.corv.refuses-to-start";
// The hook is registered for the whole test program and so runs at other starts too; the bundle id
// check limits the throw to the one test that asks for it.
[[maybe_unused]] const bool kRefusingHook = Process::addStartupHook("test.refusing", [](Process& p) {
  if (p.bundleId() == kRefusingBundle) throw std::runtime_error("refused");
});

const std::vector<std::string> kInOrder{"first", "second", "third"};

TEST(ProcessStartupHooks, RunOnceInRegistrationOrderInEveryProcessThatStarts) {
  corvtest::TestProcess app;
  EXPECT_EQ(app.process().singleton<StartLog>().entries, kInOrder);

  auto other = app.launchOther("com.corv.other");
  EXPECT_EQ(other->singleton<StartLog>().entries, kInOrder);
  EXPECT_EQ(app.process().singleton<StartLog>().entries, kInOrder) << "a second app's start leaves the first alone";
  other.reset();

  // A relaunch gives a new log with three entries, not six, because singletons do not outlive
  // their process.
  Process& relaunched = app.relaunch();
  EXPECT_EQ(relaunched.singleton<StartLog>().entries, kInOrder);
}

TEST(ProcessStartupHooks, ANameIsTakenOnce) {
  EXPECT_FALSE(Process::addStartupHook("test.first", [](Process& p) { note(p, "again"); }));
  corvtest::TestProcess app;
  EXPECT_EQ(app.process().singleton<StartLog>().entries, kInOrder);
}

TEST(ProcessStartupHooks, AHookThatThrowsLeavesNoHalfStartedProcessBehind) {
  corvtest::TestProcess app;
  ProcessOptions options = app.process().options();
  options.bundleId = kRefusingBundle;
  EXPECT_THROW(Process refused(options), std::runtime_error);
  // Hooks run with the starting process as current, so a constructor that fails must make app
  // current again.
  EXPECT_EQ(Process::currentOrNull(), &app.process());
}

TEST(ProcessExit, AHandlerSeesTheFirstStatusAfterTheProcessStopped) {
  corvtest::TestProcess app;
  std::vector<std::string> events;
  ProcessOptions options = app.process().options();
  options.bundleId = "com.corv.exiting";
  options.exitHandler = [&](int status) { events.push_back("exit " + std::to_string(status)); };
  // events is declared before p, since the hook and the handler hold it by reference and p must go
  // first.
  Process p(options);
  p.addShutdownHook([&] { events.push_back("stopped"); });
  EXPECT_FALSE(p.hasExited());
  EXPECT_EQ(p.exitStatus(), std::nullopt);

  p.exit(3);
  // With a handler set, exit returns here; the second call changes neither the status nor the
  // events.
  p.exit(5);

  EXPECT_EQ(events, (std::vector<std::string>{"stopped", "exit 3"}));
  EXPECT_TRUE(p.hasExited());
  EXPECT_EQ(p.exitStatus(), 3);
}

TEST(ProcessExitDeathTest, WithoutAHandlerTheProgramEndsWithTheStatusAndKeepsPendingDefaults) {
  // The child is forked, so it writes to this test's device root.
  GTEST_FLAG_SET(death_test_style, "fast");
  corvtest::TestProcess app;
  // The block runs in a forked child, so the parent's memory never gets the value and the disk is
  // the one way it can reach the check below.
  EXPECT_EXIT(
      {
        UserDefaults::standardUserDefaults().setObject(Value("kept"), "beforeExit");
        Process::current().exit(7);
      },
      ::testing::ExitedWithCode(7), "");
  app.relaunch();
  EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("beforeExit"), "kept");
}

struct Plug {
  virtual ~Plug() = default;
  virtual std::string hello() const = 0;
};

struct EnglishPlug : Plug {
  std::string hello() const override { return "hello"; }
};

// As a plug-in class answers its shared instance: the running process's.
using PlugClass = Plug& (*)();
// Process::current() is called when the class is used, not at registration, which happens before a
// process exists.
[[maybe_unused]] const bool kPlugRegistered = ClassRegistry<PlugClass>::shared().registerClass(
    "EnglishPlug", [] () -> Plug& { return Process::current().singleton<EnglishPlug>(); });

TEST(ClassRegistry, FindsAClassByNameAndSaysSoWhenThereIsNone) {
  corvtest::TestProcess app;
  auto& registry = ClassRegistry<PlugClass>::shared();

  auto found = registry.classNamed("EnglishPlug");
  ASSERT_TRUE(found.ok()) << found.error();
  Plug& plug = (*found)();
  EXPECT_EQ(plug.hello(), "hello");
  EXPECT_EQ(&(*found)(), &plug) << "one shared instance per process";

  // englishplug shows that names are compared with case.
  for (const char* missing : {"FrenchPlug", "englishplug", ""}) {
    auto miss = registry.classNamed(missing);
    ASSERT_FALSE(miss.ok()) << missing;
    EXPECT_EQ(miss.error(), classNotFound(missing));
    EXPECT_EQ(miss.error().domain, ErrorDomain::kClass);
    EXPECT_NE(miss.error().description.find(std::string("\"") + missing + "\""), std::string::npos);
  }

  EXPECT_FALSE(registry.registerClass("EnglishPlug", [] () -> Plug& { return Process::current().singleton<EnglishPlug>(); }));
}

}  // namespace
