// GLibEventSource: GLib's default main context served by a process's main run loop.
// GTK and the web engine deliver everything (the page's messages, the load's steps,
// script answers) as events of that context, and must be served on the thread GTK
// started on; hung on the main run loop, the context is pumped whenever the loop
// drains and the loop waits in it, so those events come as promptly as posted work.
//
// One per Process, made by the first web engine of the process (attach()) and ended
// with it: once the process ends it serves nothing, and engines of the ended process
// ignore what still comes (ended()). The engines of a process register here, so that
// after each pump they can follow their content controllers' handler names.
// Main thread only, except wake().
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/dispatch/RunLoop.h"

namespace platform {

class GLibEventSource final : public RunLoop::EventSource {
 public:
  // The current process's source, hung on its main run loop when first asked for.
  static std::shared_ptr<GLibEventSource> attach();

  void pump() override;
  void wait(Duration limit) override;
  void wake() override;

  // The process that pumped this has ended.
  bool ended() const { return ended_; }
  void end();

  // Runs after every pump while the process lives; the token removes it.
  using Token = std::uint64_t;
  Token addAfterPump(std::function<void()> fn);
  void removeAfterPump(Token token);

 private:
  bool ended_ = false;
  std::vector<std::pair<Token, std::function<void()>>> afterPump_;
  Token next_ = 1;
  int depth_ = 0;  // pumps in hand: an after-pump callback may pump again
};

}  // namespace platform
