#include "tools/corv/StdinLines.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dispatch/RunLoop.h"

namespace corv {

struct StdinLines::Receiver {
  std::function<void(const std::string&)> onLine;
  bool open = true;  // main thread only
};

StdinLines::StdinLines(platform::RunLoop& loop, std::function<void(const std::string&)> onLine)
    : loop_(loop), receiver_(std::make_shared<Receiver>()) {
  receiver_->onLine = std::move(onLine);
  if (::pipe(wake_) != 0) return;  // no reader: the run goes on without commands
  thread_ = std::thread([this] { read(); });
}

StdinLines::~StdinLines() {
  receiver_->open = false;
  if (thread_.joinable()) {
    const char stop = 0;
    while (::write(wake_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
}

void StdinLines::read() {
  std::string pending;
  char buffer[4096];
  auto hand = [this](std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    loop_.post([receiver = receiver_, line = std::move(line)] {
      if (receiver->open) receiver->onLine(line);
    });
  };
  for (;;) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!fds[0].revents) continue;
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the end of stdin, or none to read
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
      hand(pending.substr(0, end));
  }
  if (!pending.empty()) hand(pending);
}

}  // namespace corv
