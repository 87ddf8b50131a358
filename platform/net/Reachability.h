// Reachability: how the device reaches the network: not at all, over Wi-Fi, or over
// a cellular network of some radio kind, with the connection flags the system would
// report. Tests set the state; every change posts kReachabilityChangedNotification
// (sender: this object; user info "status", "radio") on the main thread, at once
// when set there, else through the main queue. While the device is not reachable the
// HTTP client fails requests with NotConnected. It is the one source that every
// NetworkReachability watcher reads, whatever its target. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace platform {

class Process;

inline constexpr const char* kReachabilityChangedNotification = "kReachabilityChangedNotification";

// The values the system's reachability wrappers report: 0 none, 1 cellular, 2 Wi-Fi.
enum class NetworkStatus { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

enum class RadioAccessTechnology {
  None, GPRS, Edge, WCDMA, HSDPA, HSUPA, CDMA1x, CDMAEVDORev0, CDMAEVDORevA, CDMAEVDORevB, eHRPD, LTE, NR
};
// The system's name for a radio kind ("CTRadioAccessTechnologyLTE"), "" for None.
std::string radioAccessTechnologyName(RadioAccessTechnology radio);

// The connection flags of the system's reachability API, as bits.
enum ReachabilityFlag : std::uint32_t {
  kReachabilityTransientConnection = 1u << 0,
  kReachabilityReachable = 1u << 1,
  kReachabilityConnectionRequired = 1u << 2,
  kReachabilityConnectionOnTraffic = 1u << 3,
  kReachabilityInterventionRequired = 1u << 4,
  kReachabilityConnectionOnDemand = 1u << 5,
  kReachabilityIsLocalAddress = 1u << 16,
  kReachabilityIsDirect = 1u << 17,
  kReachabilityIsWWAN = 1u << 18,
};

struct ReachabilityState {
  NetworkStatus status = NetworkStatus::ReachableViaWiFi;
  RadioAccessTechnology radio = RadioAccessTechnology::None;  // meaningful on cellular
  // Besides Reachable and IsWWAN, which follow from the status.
  std::uint32_t extraFlags = 0;
  bool operator==(const ReachabilityState&) const = default;
};

class Reachability {
 public:
  explicit Reachability(Process& process);
  static Reachability& shared();  // the current process's

  ReachabilityState state() const;
  NetworkStatus currentReachabilityStatus() const { return state().status; }
  bool isReachable() const { return currentReachabilityStatus() != NetworkStatus::NotReachable; }
  std::uint32_t flags() const;

  // Posts the change notification when the state differs from the current one.
  void setState(ReachabilityState state);
  void setStatus(NetworkStatus status, RadioAccessTechnology radio = RadioAccessTechnology::None);

 private:
  Process& process_;
  mutable std::mutex mutex_;
  ReachabilityState state_;
};

}  // namespace platform
