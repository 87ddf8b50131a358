// NetworkReachability: one watcher of how the device reaches a target, the internet or
// a named host, as the system's reachability objects are. Every target reads the
// process's Reachability, the one status source that tests set: hosts are not told
// apart. While its notifier runs it posts the notification name its owner chose
// (sender: this object; user info as the source's "status" and "radio") on the main
// thread after every change of the device's state, and only then. Must not outlive its
// process. Thread-safe; its notifier may be stopped from inside its own notification.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"

namespace platform {

class NetworkReachability {
 public:
  // The current process's watchers. No object for an empty host name, which names no target.
  static std::unique_ptr<NetworkReachability> reachabilityForInternetConnection();
  static std::unique_ptr<NetworkReachability> reachabilityWithHostName(std::string_view hostName);

  // An empty host name watches the internet connection.
  NetworkReachability(Process& process, std::string hostName);
  ~NetworkReachability();  // stops the notifier
  NetworkReachability(const NetworkReachability&) = delete;
  NetworkReachability& operator=(const NetworkReachability&) = delete;

  // Starts posting `notificationName` on changes; a notifier already running keeps its
  // name. True once the notifier runs.
  bool startNotifier(std::string notificationName);
  void stopNotifier();
  bool isNotifying() const;

  // From the flags, as the system's wrapper reads them: not reachable; Wi-Fi when no
  // connection is needed, or one comes by itself (on demand or on traffic) without the
  // user; cellular whenever the route is cellular.
  NetworkStatus currentReachabilityStatus() const;
  bool connectionRequired() const;
  std::uint32_t reachabilityFlags() const;
  const std::string& hostName() const { return hostName_; }  // "" for the internet connection

 private:
  Reachability& source_;
  NotificationCenter& center_;
  std::string hostName_;
  mutable std::mutex mutex_;
  NotificationObservation observation_;  // under mutex_; set while notifying
  bool notifying_ = false;               // under mutex_
};

}  // namespace platform
