/*
 * Checks how log lines travel from platform::log to the current sink, and how secrets in them are
 * masked. Calls go to whichever sink setLogSink put in place, unless a LogCapture is alive and
 * takes them first. SinkSwap installs a sink for one scope, and the tests then read what arrived
 * from a recording sink or from a file. Masking is tested as a plain text function and again
 * through StreamLogSink, which applies it on a terminal.
 */
#include "platform/foundation/Log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/TestProcess.h"

namespace {

using platform::LogLevel;
using platform::LogLine;

// name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct LogMaskCase {
  const char* name;
  const char* text;
  const char* shown;
};

class LogMaskTest : public ::testing::TestWithParam<LogMaskCase> {};

TEST_P(LogMaskTest, ShowsTheLineWithItsSecretsMasked) {
  EXPECT_EQ(platform::maskLogSecrets(GetParam().text), GetParam().shown);
}

// A key counts in spellings such as Token and sessionId and behind a prefix joined by an
// underscore, as in user_token, but not as part of another word, as in mytoken or tokens. The
// value is replaced and its quotes stay, so a quoted value becomes "***" and a bare number ***.
// Backslashes matter twice: \" inside a value does not end it, while JSON nested in a string ends
// its values with \". A word without a value after it, as in "token obtained", and an empty value
// are left alone.
INSTANTIATE_TEST_SUITE_P(
    Lines, LogMaskTest,
    ::testing::Values(
        LogMaskCase{"JsonLoginReply", R"({"code":1,"token":"a1b2c3","session_id":"S-77","uid":"1001"})",
                    R"({"code":1,"token":"***","session_id":"***","uid":"1001"})"},
        LogMaskCase{"JsonSpacedAndNumeric", R"({"access_token" : 123456, "name": "corv01"})",
                    R"({"access_token" : ***, "name": "corv01"})"},
        LogMaskCase{"FormText", "name=corv01&password=hunter2&agree=1", "name=corv01&password=***&agree=1"},
        LogMaskCase{"NoSecret", "login ok for corv01 (uid 1001), token obtained",
                    "login ok for corv01 (uid 1001), token obtained"},
        LogMaskCase{"SeveralSecretsAndSpellings", "pwd=p1&sessionId=s2&Token=t3&user_token=u4&n=5",
                    "pwd=***&sessionId=***&Token=***&user_token=***&n=5"},
        LogMaskCase{"KeyInsideAnotherWord",
                    R"({"tokenizer":"on","password_hint":"pet","mytoken":"m","tokens":3} notoken=1&sessionidx=2)",
                    R"({"tokenizer":"on","password_hint":"pet","mytoken":"m","tokens":3} notoken=1&sessionidx=2)"},
        LogMaskCase{"DictionaryDescription", "{\n    \"session_id\" = \"S-77\";\n    token = a1b2;\n    uid = 1001;\n}",
                    "{\n    \"session_id\" = \"***\";\n    token = ***;\n    uid = 1001;\n}"},
        LogMaskCase{"JsonInsideAString", R"({"body":"{\"token\":\"a1b2\",\"uid\":\"7\"}"})",
                    R"({"body":"{\"token\":\"***\",\"uid\":\"7\"}"})"},
        LogMaskCase{"QuotedValueWithEscapedQuote", R"({"password":"pa\"ss","n":1})", R"({"password":"***","n":1})"},
        LogMaskCase{"EmptyValueAndTextEnd", "token=&password=", "token=&password="}),
    [](const ::testing::TestParamInfo<LogMaskCase>& info) { return std::string(info.param.name); });

// A file that cannot be opened gives an empty string, so a comparison with expected text fails
// without a separate check. Binary mode keeps line ends as written.
std::string logFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Records what reaches it, as a program's own sink would.
class RecordingLogSink : public platform::LogSink {
 public:
  // Log calls may come from several threads, so the vector needs the lock. The tests read lines
  // directly once the logging is over.
  void write(const LogLine& line) override {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(line);
  }
  std::mutex mutex;
  std::vector<LogLine> lines;
};

// Sets a sink for the test and puts the one before back.
class SinkSwap {
 public:
  // setLogSink hands back the sink it replaces, and holding that pointer keeps it alive until the
  // destructor restores it, also when an ASSERT leaves the test early.
  explicit SinkSwap(std::shared_ptr<platform::LogSink> sink) : previous_(platform::setLogSink(std::move(sink))) {}
  ~SinkSwap() { platform::setLogSink(previous_); }

 private:
  std::shared_ptr<platform::LogSink> previous_;
};

TEST(LogSinkTest, LinesReachTheProcessSinkWithTheirLevel) {
  auto recorded = std::make_shared<RecordingLogSink>();
  {
    SinkSwap swap(recorded);
    EXPECT_EQ(platform::logSink(), recorded);
    platform::log("TSLog:", "init ok");
    platform::log(LogLevel::Warning, "VorlixSDK", "no coupon");
    platform::log(LogLevel::Error, "WCPayPlug", "pay failed");
    {
      // A capture still takes the lines from the sink, the newest of two nested ones.
      platform::LogCapture outer;
      platform::LogCapture inner;
      platform::log(LogLevel::Debug, "TSLog:", "captured");
      EXPECT_TRUE(inner.contains("captured"));
      EXPECT_FALSE(outer.contains("captured"));
      ASSERT_EQ(inner.lines().size(), 1u);
      EXPECT_EQ(inner.lines()[0].level, LogLevel::Debug);
    }
  }
  // Four lines were logged, but inner took the Debug one.
  ASSERT_EQ(recorded->lines.size(), 3u);
  EXPECT_EQ(recorded->lines[0].level, LogLevel::Info);
  EXPECT_EQ(recorded->lines[1].level, LogLevel::Warning);
  EXPECT_EQ(recorded->lines[2].level, LogLevel::Error);
  EXPECT_EQ(recorded->lines[2].tag, "WCPayPlug");
  // The sink before the test is back: nothing more reaches this one.
  EXPECT_NE(platform::logSink(), recorded);
  platform::LogCapture quiet;
  platform::log("TSLog:", "after");
  EXPECT_EQ(recorded->lines.size(), 3u);
}

TEST(LogSinkTest, FileAppendsOneFlushedLinePerEntryWhole) {
  corvtest::TempDir dir;
  const auto path = dir.path() / "sdk.log";
  { std::ofstream(path) << "info Corv Log an earlier run\n"; }
  auto opened = platform::FileLogSink::open(path);
  ASSERT_TRUE(opened.ok()) << opened.error();
  std::shared_ptr<platform::FileLogSink> file = *opened;
  {
    SinkSwap swap(file);
    platform::log("Corv Log", R"(login reply {"token":"a1b2","session_id":"S-77"})");
    // Line breaks inside a message are written as a backslash and an n, so one entry stays one
    // line of the file.
    platform::log(LogLevel::Warning, "TSLog:", "role info:\nroleId = r1\nroleName = Hero");
    // Read while the sink is still open: each line is on the disk as it is written.
    EXPECT_EQ(logFileText(path),
              "info Corv Log an earlier run\n"
              "info Corv Log login reply {\"token\":\"a1b2\",\"session_id\":\"S-77\"}\n"
              "warning TSLog: role info:\\nroleId = r1\\nroleName = Hero\n");
  }
}

TEST(LogSinkTest, FileThatCannotBeWrittenIsAnError) {
  corvtest::TempDir dir;
  // Two causes: a parent directory that does not exist, and a path that is itself a directory.
  for (const auto& path : {dir.path() / "no-such-dir" / "sdk.log", dir.path()}) {
    auto opened = platform::FileLogSink::open(path);
    ASSERT_FALSE(opened.ok()) << path;
    EXPECT_EQ(opened.error().domain, platform::ErrorDomain::kPOSIX);
    EXPECT_NE(opened.error().description.find(path.string()), std::string::npos) << opened.error();
  }
}

TEST(LogSinkTest, ThreadsWritingAtOnceKeepEachLineWhole) {
  corvtest::TempDir dir;
  auto opened = platform::FileLogSink::open(dir.path() / "sdk.log");
  ASSERT_TRUE(opened.ok()) << opened.error();
  constexpr int kThreads = 4, kLines = 200;
  {
    SinkSwap swap(*opened);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([t] {
        for (int i = 0; i < kLines; ++i)
          platform::log("TSLog:", "thread " + std::to_string(t) + " line " + std::to_string(i) + " end");
      });
    // Joining inside the scope matters: after SinkSwap ends, a thread still running would log to
    // the restored sink.
    for (auto& thread : threads) thread.join();
  }
  std::istringstream text(logFileText(dir.path() / "sdk.log"));
  int count = 0;
  for (std::string line; std::getline(text, line); ++count) {
    EXPECT_EQ(line.rfind("info TSLog: thread ", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 4), " end") << line;
  }
  // Two entries run together could still start and end correctly, but would leave fewer than 4 *
  // 200 = 800 lines.
  EXPECT_EQ(count, kThreads * kLines);
}

// A terminal gets the secrets masked; a file or a pipe on the same stream kind does not.
TEST(LogSinkTest, StreamMasksSecretsOnlyOnATerminal) {
  const std::string message = R"(login {"token":"a1b2","uid":"1001"} name=corv01&password=hunter2)";

  corvtest::TempDir dir;
  std::FILE* file = std::fopen((dir.path() / "stderr.txt").c_str(), "w+");
  ASSERT_NE(file, nullptr);
  platform::StreamLogSink toFile(file);
  EXPECT_FALSE(toFile.masks());
  toFile.write({"Corv Log", message, LogLevel::Info});
  std::fclose(file);
  EXPECT_EQ(logFileText(dir.path() / "stderr.txt"), "Corv Log " + message + "\n");

  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminal here";
  // Both calls must precede opening the other end, whose path ptsname returns.
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  std::FILE* terminal = std::fopen(::ptsname(master), "w");
  ASSERT_NE(terminal, nullptr);
  platform::StreamLogSink toTerminal(terminal);
  EXPECT_TRUE(toTerminal.masks());
  toTerminal.write({"Corv Log", message, LogLevel::Info});
  // Closing first pushes the line out, so the read below finds it waiting instead of blocking.
  std::fclose(terminal);
  std::string shown(512, '\0');
  ssize_t n = ::read(master, shown.data(), shown.size());
  ::close(master);
  ASSERT_GT(n, 0);
  shown.resize(static_cast<std::size_t>(n));
  // The terminal turns "\n" into "\r\n".
  EXPECT_EQ(shown, R"(Corv Log login {"token":"***","uid":"1001"} name=corv01&password=***)"
                   "\r\n");
}

}  // namespace
