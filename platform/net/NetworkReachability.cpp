/*
 * Reads the process-wide Reachability and turns its flags into a status, and re-posts its change
 * notification under a name the owner chose. Nothing about the network is cached here: each query
 * asks the source again. The mutex guards only the notifier's state, observation_ and notifying_,
 * which change together.
 */
#include "platform/net/NetworkReachability.h"

#include "platform/foundation/Process.h"

namespace platform {

std::unique_ptr<NetworkReachability> NetworkReachability::reachabilityForInternetConnection() {
  return std::make_unique<NetworkReachability>(Process::current(), "");
}

std::unique_ptr<NetworkReachability> NetworkReachability::reachabilityWithHostName(std::string_view hostName) {
  if (hostName.empty()) return nullptr;
  return std::make_unique<NetworkReachability>(Process::current(), std::string(hostName));
}

NetworkReachability::NetworkReachability(Process& process, std::string hostName)
    : source_(process.singleton<Reachability>()),
      center_(process.singleton<NotificationCenter>()),
      hostName_(std::move(hostName)) {}

NetworkReachability::~NetworkReachability() { stopNotifier(); }

bool NetworkReachability::startNotifier(std::string notificationName) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (notifying_) return true;
  // The source posts on the main thread, so the re-post lands there too. The handler
  // holds no pointer to this object, which another thread may destroy meanwhile.
  NotificationCenter* center = &center_;
  const void* sender = this;
  // Registered for source_ as sender, so the same notification name posted by another object is
  // not passed on.
  auto token = center_.addObserver(
      kReachabilityChangedNotification,
      [center, sender, name = std::move(notificationName)](const Notification& n) {
        center->post(name, sender, n.userInfo);
      },
      &source_);
  observation_ = NotificationObservation(center_, token);
  notifying_ = true;
  return true;
}

void NetworkReachability::stopNotifier() {
  // Declared outside the locked block so that the observation taken from the member is destroyed
  // after mutex_ is released. Stopping twice merely moves out an empty observation.
  NotificationObservation ending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending = std::move(observation_);
    notifying_ = false;
  }
}

bool NetworkReachability::isNotifying() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return notifying_;
}

std::uint32_t NetworkReachability::reachabilityFlags() const { return source_.flags(); }

bool NetworkReachability::connectionRequired() const {
  return (reachabilityFlags() & kReachabilityConnectionRequired) != 0;
}

NetworkStatus NetworkReachability::currentReachabilityStatus() const {
  // Read once, so that every test below sees the same snapshot even if another thread changes the
  // state.
  std::uint32_t flags = reachabilityFlags();
  auto has = [flags](std::uint32_t flag) { return (flags & flag) != 0; };
  if (!has(kReachabilityReachable)) return NetworkStatus::NotReachable;
  // Tested before ConnectionRequired, so a cellular route counts as reachable even when a
  // connection must first be made.
  if (has(kReachabilityIsWWAN)) return NetworkStatus::ReachableViaWWAN;
  if (!has(kReachabilityConnectionRequired)) return NetworkStatus::ReachableViaWiFi;
  bool comesByItself = has(kReachabilityConnectionOnDemand) || has(kReachabilityConnectionOnTraffic);
  // Reachable, ConnectionRequired and OnDemand (2 + 4 + 32 = 38) give Wi-Fi; adding
  // InterventionRequired (54) gives NotReachable.
  if (comesByItself && !has(kReachabilityInterventionRequired)) return NetworkStatus::ReachableViaWiFi;
  return NetworkStatus::NotReachable;
}

}  // namespace platform
