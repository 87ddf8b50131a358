// Reads stdin on a thread of its own and hands each line to the main queue, where
// `onLine` runs it; at the end of stdin (Ctrl-D on a terminal) `onEnd` runs there once,
// after the last line. Destroying it (main thread) stops the thread and drops the
// lines not yet run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform {
class RunLoop;
}  // namespace platform

namespace corv {

class StdinLines {
 public:
  StdinLines(platform::RunLoop& loop, std::function<void(const std::string&)> onLine, std::function<void()> onEnd);
  ~StdinLines();
  StdinLines(const StdinLines&) = delete;
  StdinLines& operator=(const StdinLines&) = delete;

 private:
  struct Receiver;
  void read();

  platform::RunLoop& loop_;
  std::shared_ptr<Receiver> receiver_;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace corv
