/*
 * Keeps a list of observers and hands each post to those whose name and sender filters match. A
 * post copies the matches while it holds the mutex and calls them after letting it go, so a
 * handler may itself post, add or remove observers. The copies share the alive flag with the list,
 * which is how a removal reaches a post already under way.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/Process.h"

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() { return Process::current().singleton<NotificationCenter>(); }

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Handler handler, const void* sender) {
  std::lock_guard<std::mutex> lock(mutex_);
  Token t = next_++;
  observers_.push_back({t, std::move(name), sender, std::make_shared<Handler>(std::move(handler)),
                        std::make_shared<bool>(true)});
  return t;
}

void NotificationCenter::removeObserver(Token token) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = observers_.begin(); it != observers_.end(); ++it) {
    if (it->token == token) {
      *it->alive = false;
      observers_.erase(it);
      return;
    }
  }
}

void NotificationCenter::post(const std::string& name, const void* sender, Value userInfo) {
  post(Notification{name, sender, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& n) {
  std::vector<Observer> targets;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& o : observers_)
      if ((o.name.empty() || o.name == n.name) && (!o.sender || o.sender == n.sender)) targets.push_back(o);
  }
  for (const auto& o : targets) {
    bool alive;
    {
      // Read afresh before each call: if the first of two matched handlers removes the second, the
      // second is skipped although it is still in targets.
      std::lock_guard<std::mutex> lock(mutex_);
      alive = *o.alive;
    }
    if (alive) (*o.handler)(n);
  }
}

NotificationObservation& NotificationObservation::operator=(NotificationObservation&& o) noexcept {
  if (this != &o) {
    reset();
    center_ = o.center_;
    token_ = o.token_;
    o.center_ = nullptr;
  }
  return *this;
}

void NotificationObservation::reset() {
  if (center_) center_->removeObserver(token_);
  center_ = nullptr;
}

}  // namespace platform
