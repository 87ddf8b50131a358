/*
 * A reader thread waits on stdin and a wake pipe together, cuts the bytes into lines and posts
 * each to the loop as a task. The tasks share ownership of the receiver, so one that runs after
 * destruction finds it closed and does nothing.
 */
#include "tools/corv/StdinLines.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dispatch/RunLoop.h"

namespace corv {

struct StdinLines::Receiver {
  std::function<void(const std::string&)> onLine;
  std::function<void()> onEnd;
  bool open = true;  // main thread only
};

StdinLines::StdinLines(platform::RunLoop& loop, std::function<void(const std::string&)> onLine,
                       std::function<void()> onEnd)
    : loop_(loop), receiver_(std::make_shared<Receiver>()) {
  receiver_->onLine = std::move(onLine);
  receiver_->onEnd = std::move(onEnd);
  if (::pipe(wake_) != 0) return;  // no reader: the run goes on without commands
  thread_ = std::thread([this] { read(); });
}

StdinLines::~StdinLines() {
  receiver_->open = false;
  if (thread_.joinable()) {
    const char stop = 0;
    // The reader polls without a timeout, so this byte is what lets the join return when stdin is
    // idle.
    while (::write(wake_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  // Closed only after the join, since the thread polls the read end until it returns.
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
    // Checked before stdin: a stop leaves waiting input unread and posts no end.
    if (fds[1].revents) return;
    if (!fds[0].revents) continue;
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the end of stdin, or none to read: no more lines come
    // A long line comes in many reads: each read's bytes are looked through once.
    const std::size_t seen = pending.size();
    pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t start = 0;
    // With "ab" pending and "c\nd" read, the search starts at 2, hands over "abc" and keeps "d".
    for (std::size_t end = pending.find('\n', seen); end != std::string::npos; end = pending.find('\n', start)) {
      hand(pending.substr(start, end - start));
      start = end + 1;
    }
    pending.erase(0, start);
  }
  // A last line without a newline still counts.
  if (!pending.empty()) hand(pending);
  loop_.post([receiver = receiver_] {
    if (receiver->open && receiver->onEnd) receiver->onEnd();
  });
}

}  // namespace corv
