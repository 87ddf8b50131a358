// ThreadQueue: a serial queue with a thread of its own, for work that must go on however
// busy the pool is: a worker of the pool may block until that work is done (a network
// transport's connections and replies, say). Its blocks run one at a time, in order, on
// its thread, and count as the process's work in hand (Dispatch::isIdle). Made by
// Dispatch::makeThreadQueue and kept for the life of the process. Once the process is
// ending it takes no more work: a block sent then, or still waiting, is dropped (and the
// refusal logged; a sync caller is let go, as by the pool's queues), and the thread ends
// once its block in hand returns. Thread-safe.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/dispatch/Queue.h"

namespace platform {

class ThreadQueue final : public Queue {
 public:
  // With `start` false no thread is made and every block is refused (the process is ending).
  ThreadQueue(Dispatch& dispatch, std::string label, bool start);
  ~ThreadQueue() override;
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  void async(std::function<void()> fn) override;
  bool isCurrent() const override;

  // For the ending process: drops the blocks waiting and refuses later ones; the thread
  // ends once the block in hand returns.
  void stop();
  // Whether the thread has returned (or never started).
  bool hasEnded() const;
  // Waits for the thread to return; stop() first.
  void join();

 private:
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> pending_;
  bool stopping_ = false;
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace platform
