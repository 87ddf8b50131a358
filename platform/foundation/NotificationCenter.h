// NotificationCenter: named broadcasts with a sender and a user-info Value.
// Delivery is synchronous on the posting thread, in the order observers were added;
// an observer removed during a post is not called afterwards. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

struct Notification {
  std::string name;
  const void* sender = nullptr;
  Value userInfo;
};

class NotificationCenter {
 public:
  using Token = std::uint64_t;
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();  // the current process's

  // Empty name: every notification. Non-null sender: only posts from that sender.
  Token addObserver(std::string name, Handler handler, const void* sender = nullptr);
  void removeObserver(Token token);
  void post(const std::string& name, const void* sender = nullptr, Value userInfo = {});
  void post(const Notification& n);

 private:
  struct Observer {
    Token token;
    std::string name;
    const void* sender;
    std::shared_ptr<Handler> handler;
    std::shared_ptr<bool> alive;
  };
  std::mutex mutex_;
  std::vector<Observer> observers_;
  Token next_ = 1;
};

// Removes its observation when destroyed; for objects that observe for their lifetime.
class NotificationObservation {
 public:
  NotificationObservation() = default;
  NotificationObservation(NotificationCenter& center, NotificationCenter::Token token)
      : center_(&center), token_(token) {}
  NotificationObservation(NotificationObservation&& o) noexcept : center_(o.center_), token_(o.token_) {
    o.center_ = nullptr;
  }
  NotificationObservation& operator=(NotificationObservation&& o) noexcept;
  ~NotificationObservation() { reset(); }
  void reset();

 private:
  NotificationCenter* center_ = nullptr;
  NotificationCenter::Token token_ = 0;
};

}  // namespace platform
