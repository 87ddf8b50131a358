#include "platform/foundation/Log.h"

#include <cstdio>

namespace platform {

namespace {
std::mutex g_logMutex;
LogCapture* g_capture = nullptr;
}  // namespace

void log(std::string_view tag, std::string_view message) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (g_capture) {
    g_capture->record({std::string(tag), std::string(message)});
    return;
  }
  std::fprintf(stderr, "%.*s %.*s\n", static_cast<int>(tag.size()), tag.data(), static_cast<int>(message.size()),
               message.data());
}

LogCapture::LogCapture() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  previous_ = g_capture;
  g_capture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_capture = previous_;
}

void LogCapture::record(LogLine line) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(std::move(line));
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

bool LogCapture::contains(std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& l : lines_)
    if (l.tag.find(fragment) != std::string::npos || l.message.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace platform
