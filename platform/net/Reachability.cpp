/*
 * Holds the device's network state and announces its changes. setStatus builds a full state and
 * passes it to setState, which stores it under the mutex and then posts, directly on the main
 * thread or through the main queue from elsewhere. Readers go through state, which copies under
 * the same mutex, so status, radio and flags always belong to one state.
 */
#include "platform/net/Reachability.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Process.h"

namespace platform {

std::string radioAccessTechnologyName(RadioAccessTechnology radio) {
  switch (radio) {
    case RadioAccessTechnology::None: return "";
    case RadioAccessTechnology::GPRS: return "CTRadioAccessTechnologyGPRS";
    case RadioAccessTechnology::Edge: return "CTRadioAccessTechnologyEdge";
    case RadioAccessTechnology::WCDMA: return "CTRadioAccessTechnologyWCDMA";
    case RadioAccessTechnology::HSDPA: return "CTRadioAccessTechnologyHSDPA";
    case RadioAccessTechnology::HSUPA: return "CTRadioAccessTechnologyHSUPA";
    case RadioAccessTechnology::CDMA1x: return "CTRadioAccessTechnologyCDMA1x";
    case RadioAccessTechnology::CDMAEVDORev0: return "CTRadioAccessTechnologyCDMAEVDORev0";
    case RadioAccessTechnology::CDMAEVDORevA: return "CTRadioAccessTechnologyCDMAEVDORevA";
    case RadioAccessTechnology::CDMAEVDORevB: return "CTRadioAccessTechnologyCDMAEVDORevB";
    case RadioAccessTechnology::eHRPD: return "CTRadioAccessTechnologyeHRPD";
    case RadioAccessTechnology::LTE: return "CTRadioAccessTechnologyLTE";
    case RadioAccessTechnology::NR: return "CTRadioAccessTechnologyNR";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

// The services it posts through are made first, so they outlive it.
Reachability::Reachability(Process& process) : process_(process) {
  process.singleton<Dispatch>();
  process.singleton<NotificationCenter>();
}

Reachability& Reachability::shared() { return Process::current().singleton<Reachability>(); }

ReachabilityState Reachability::state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

std::uint32_t Reachability::flags() const {
  ReachabilityState s = state();
  // Bits are only added: Wi-Fi without extras gives 2, cellular 2 + 262144 = 262146.
  std::uint32_t f = s.extraFlags;
  if (s.status != NetworkStatus::NotReachable) f |= kReachabilityReachable;
  if (s.status == NetworkStatus::ReachableViaWWAN) f |= kReachabilityIsWWAN;
  return f;
}

// Replaces the whole state, so extraFlags set earlier go back to 0. A radio kind passed with a
// status other than cellular is dropped.
void Reachability::setStatus(NetworkStatus status, RadioAccessTechnology radio) {
  ReachabilityState s;
  s.status = status;
  s.radio = status == NetworkStatus::ReachableViaWWAN ? radio : RadioAccessTechnology::None;
  setState(s);
}

void Reachability::setState(ReachabilityState state) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Comparison and store share one lock, so of two threads setting the same new state only one
    // posts.
    if (state_ == state) return;
    state_ = state;
  }
  // Built after the lock is released, because an observer run directly by post may call state, and
  // locking mutex_ again on the same thread would deadlock. The info comes from the argument, so a
  // queued notification describes its own change even if state_ has moved on.
  Value info{{"status", static_cast<int>(state.status)}, {"radio", radioAccessTechnologyName(state.radio)}};
  auto post = [this, info] {
    process_.singleton<NotificationCenter>().post(kReachabilityChangedNotification, this, info);
  };
  Dispatch& dispatch = process_.singleton<Dispatch>();
  if (dispatch.isMainThread())
    post();
  else
    dispatch.mainQueue()->async(post);
}

}  // namespace platform
