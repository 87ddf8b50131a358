// The SDKs' log while a corv command plays the client: every line in a file that
// outlasts the command, for the person to read once it is over; with --verbose on
// standard error too, between the story's lines, as it happens.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Log.h"
#include "tools/corv/LogWatch.h"

namespace corv {

class SdkLogSink : public platform::LogSink {
 public:
  // `watch`, when given, hears every line too (corv run tells the player some of them).
  SdkLogSink(std::shared_ptr<platform::FileLogSink> file, bool verbose, std::shared_ptr<LogWatch> watch = nullptr)
      : file_(std::move(file)),
        terminal_(verbose ? std::make_shared<platform::StreamLogSink>(stderr) : nullptr),
        watch_(std::move(watch)) {}
  void write(const platform::LogLine& line) override {
    file_->write(line);
    ++lines_;
    if (terminal_) terminal_->write(line);
    if (watch_) watch_->offer(line);
  }
  const std::filesystem::path& path() const { return file_->path(); }
  std::size_t lines() const { return lines_; }

 private:
  std::shared_ptr<platform::FileLogSink> file_;
  std::shared_ptr<platform::StreamLogSink> terminal_;
  std::shared_ptr<LogWatch> watch_;
  std::atomic<std::size_t> lines_{0};
};

// The sink while it lives; the one before it after.
class SdkLogScope {
 public:
  explicit SdkLogScope(std::shared_ptr<SdkLogSink> sink) : sink_(sink), previous_(platform::setLogSink(sink)) {}
  ~SdkLogScope() { platform::setLogSink(previous_); }
  SdkLogScope(const SdkLogScope&) = delete;
  SdkLogScope& operator=(const SdkLogScope&) = delete;

 private:
  std::shared_ptr<SdkLogSink> sink_;
  std::shared_ptr<platform::LogSink> previous_;
};

}  // namespace corv
