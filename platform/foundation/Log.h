// Log: the one logger. Each line carries a level and a component tag ("TSLog:", "Corv
// Log", ...) and goes to the process's sink: standard error unless a program sets
// another (the demo writes a file). Tests read the lines with a LogCapture. Thread-safe.
//
// A terminal is read over the player's shoulder: a stream sink on a terminal prints the
// values of passwords, session ids and tokens masked. A file, or a pipe, gets every line
// whole.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Result.h"

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

// "debug", "info", "warning", "error".
const char* logLevelName(LogLevel level);

struct LogLine {
  std::string tag;
  std::string message;
  LogLevel level = LogLevel::Info;
};

// An info line.
void log(std::string_view tag, std::string_view message);
void log(LogLevel level, std::string_view tag, std::string_view message);

// Where the lines go. write() may be called from any thread, one call per line; a sink
// keeps its own lines whole against concurrent writes.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogLine& line) = 0;
};

// The process's sink from now on; nullptr restores standard error. Returns the one it
// replaces (nullptr for standard error), for the caller to put back.
std::shared_ptr<LogSink> setLogSink(std::shared_ptr<LogSink> sink);
// The sink lines go to now (standard error's unless one was set).
std::shared_ptr<LogSink> logSink();

// "<tag> <message>", as a terminal shows it.
std::string formatLogLine(const LogLine& line);

// The text with the values of its secret keys ("password", "pwd", "session_id",
// "token", "access_token", ...) replaced by "***": in JSON ("token":"v"), form text
// (token=v&...) and dictionary descriptions (token = v;). A key is the whole word: a
// longer key that merely contains one ("tokenizer") is left alone.
std::string maskLogSecrets(std::string_view text);

// A stream (standard error by default): formatLogLine per line, masked by
// maskLogSecrets when the stream is a terminal, flushed per line.
class StreamLogSink : public LogSink {
 public:
  explicit StreamLogSink(std::FILE* stream);
  void write(const LogLine& line) override;
  bool masks() const { return masks_; }

 private:
  std::mutex mutex_;
  std::FILE* stream_;
  bool masks_;
};

// A file, appended to: one line per entry ("<level> <tag> <message>", a line break
// inside the entry written as "\n"), each flushed as it is written so that a crash
// keeps every line before it. Nothing is masked.
class FileLogSink : public LogSink {
 public:
  // The file opened for appending (made when missing); an error when it cannot be.
  static Result<std::shared_ptr<FileLogSink>> open(const std::filesystem::path& path);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;

  void write(const LogLine& line) override;
  const std::filesystem::path& path() const { return path_; }

 private:
  FileLogSink(std::filesystem::path path, std::FILE* file) : path_(std::move(path)), file_(file) {}

  std::mutex mutex_;
  std::filesystem::path path_;
  std::FILE* file_;
};

// While alive, lines are recorded here (and reach no sink). Captures nest; the newest wins.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  bool contains(std::string_view fragment) const;  // in any tag or message
  std::size_t count(std::string_view fragment) const;  // the lines that hold it so
  void record(LogLine line);

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  LogCapture* previous_;
};

}  // namespace platform
