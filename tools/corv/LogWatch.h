// The SDKs' log lines that tell the player something the screens do not: a bundle or
// device file the client could not read (named as the log names it), a URL no app on
// the device opens, the publisher's order or login that failed. Each becomes one line
// of the run's story; every other log line stays in the log. offer() is called by the
// log sink from any thread; take() by the console on the main thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform {
struct LogLine;
}  // namespace platform

namespace corv {

class LogWatch {
 public:
  void offer(const platform::LogLine& line);
  // The story's lines from the log since the last take.
  std::vector<std::string> take();

  // The story's line for a log line, or "" for one that stays in the log.
  static std::string storyOf(const platform::LogLine& line);

 private:
  std::mutex mutex_;
  std::vector<std::string> told_;     // the files told: each is told once
  std::vector<std::string> waiting_;  // not taken yet
};

}  // namespace corv
