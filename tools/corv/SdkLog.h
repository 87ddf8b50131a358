// The SDKs' log while a corv command plays the client: every line in a file that
// outlasts the command, for the person to read once it is over; with --verbose on
// standard error too, between the story's lines, as it happens.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Log.h"

namespace corv {

class SdkLogSink : public platform::LogSink {
 public:
  SdkLogSink(std::shared_ptr<platform::FileLogSink> file, bool verbose)
      : file_(std::move(file)), terminal_(verbose ? std::make_shared<platform::StreamLogSink>(stderr) : nullptr) {}
  void write(const platform::LogLine& line) override {
    file_->write(line);
    ++lines_;
    if (terminal_) terminal_->write(line);
  }
  const std::filesystem::path& path() const { return file_->path(); }
  std::size_t lines() const { return lines_; }

 private:
  std::shared_ptr<platform::FileLogSink> file_;
  std::shared_ptr<platform::StreamLogSink> terminal_;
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
