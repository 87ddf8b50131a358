// Log: the one logger. Each line carries a component tag ("TSLog:", "Corv Log", ...)
// and goes to standard error; tests capture lines with a LogCapture. Thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct LogLine {
  std::string tag;
  std::string message;
};

void log(std::string_view tag, std::string_view message);

// While alive, lines are recorded here (and not printed). Captures nest; the newest wins.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  bool contains(std::string_view fragment) const;  // in any tag or message
  void record(LogLine line);

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  LogCapture* previous_;
};

}  // namespace platform
