// TMNetWorkUtil: watches the network from the start of every process and starts the
// SDK's init sequence the first time the network is reachable: at start-up when it is
// reachable then, else on the first reachability change that finds it reachable.
// `hasNetwork` goes from false to true once and stays.
//
// The init sequence belongs to SDKCooperater, above this class: it installs itself with
// setBeginInitHandler (program-wide, from a namespace-scope initialiser, as a class
// names its collaborator), and the handler is called on the main thread each time the
// network is found reachable as described above. Before the game has called the SDK's
// init the handler is expected to do nothing; without a handler nothing is started.
//
// Watchers: the internet connection, and the host under the servers.plist key
// "tessel.reachability" (made when the notifier starts). Both post "TesselSDKkReachabilityChangedNotification".
// One per Process, made by a start-up hook that looks at the network on the main
// loop's first turn; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/net/NetworkReachability.h"

namespace platform {
class Process;
}  // namespace platform

namespace aggregation {

class TMNetWorkUtil {
 public:
  static constexpr const char* kReachabilityChangedNotification = "TesselSDKkReachabilityChangedNotification";
  static constexpr const char* kNoNetworkText = "当前无网络连接";

  explicit TMNetWorkUtil(platform::Process& process);
  ~TMNetWorkUtil();
  TMNetWorkUtil(const TMNetWorkUtil&) = delete;
  TMNetWorkUtil& operator=(const TMNetWorkUtil&) = delete;
  static TMNetWorkUtil& sharedInstance();  // the current process's

  // Program-wide: what "start the init sequence" calls (SDKCooperater beginTesselSDKInit).
  // Gives back the handler it replaces, so a test can put it back.
  static std::function<void()> setBeginInitHandler(std::function<void()> handler);

  // Starts the host watcher's notifier, then getNetworkType.
  void startNetworkNotifier();
  // "" when the network is reachable now (the init sequence is started), else
  // kNoNetworkText (and the internet watcher starts notifying).
  std::string getNetworkType();
  bool networkAvialable() const { return hasNetwork_; }
  // 0 not reachable, 1 cellular, 2 Wi-Fi.
  int networkType() const;
  bool qelbarvixHostAvailable() const;
  void networkStateChange(const platform::Notification& notification);

  bool hasNetwork() const { return hasNetwork_; }
  void setHasNetwork(bool hasNetwork) { hasNetwork_ = hasNetwork; }
  platform::NetworkReachability* hostReachability() const { return hostReachability_.get(); }
  platform::NetworkReachability* internetReachability() const { return internetReachability_.get(); }

 private:
  static void beginInit();

  platform::Process& process_;
  bool hasNetwork_ = false;
  std::unique_ptr<platform::NetworkReachability> internetReachability_;
  std::unique_ptr<platform::NetworkReachability> hostReachability_;  // null without a configured host
  platform::NotificationObservation observation_;
};

}  // namespace aggregation
