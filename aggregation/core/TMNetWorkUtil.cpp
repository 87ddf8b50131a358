/*
 * Looks at the network once on the main loop's first turn and calls the stored init handler when
 * it is reachable. Otherwise the internet watcher is left notifying, and networkStateChange calls
 * the handler on a later change. hasNetwork_ ties the two paths together: getNetworkType writes it
 * from the current status, and networkStateChange acts only while it is false. The handler is
 * shared by the whole program under a mutex, while the flag and the watchers belong to one
 * process's instance.
 */
#include "aggregation/core/TMNetWorkUtil.h"

#include <mutex>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/ServerConfig.h"

namespace aggregation {

namespace {

std::mutex g_handlerMutex;
// The function-local static is built on first use, so an initialiser in another source file can
// install a handler before this file's own initialisers have run.
std::function<void()>& beginInitHandler() {
  static std::function<void()> handler;
  return handler;
}

// The watcher is made with every process, as the class was when it was loaded, and
// looks at the network on the main loop's first turn: a launch that begins without a
// network (set before the loop runs) is then seen as such.
[[maybe_unused]] const bool kStarted =
    platform::Process::addStartupHook("aggregation.TMNetWorkUtil", [](platform::Process& process) {
      process.singleton<TMNetWorkUtil>();
      platform::mainLoop().post([&process] { process.singleton<TMNetWorkUtil>().startNetworkNotifier(); });
    });

}  // namespace

TMNetWorkUtil::TMNetWorkUtil(platform::Process& process)
    : process_(process), internetReachability_(std::make_unique<platform::NetworkReachability>(process, "")) {
  observation_ = platform::NotificationObservation(
      platform::NotificationCenter::defaultCenter(),
      platform::NotificationCenter::defaultCenter().addObserver(
          kReachabilityChangedNotification,
          [this](const platform::Notification& notification) { networkStateChange(notification); }));
}

TMNetWorkUtil::~TMNetWorkUtil() = default;

TMNetWorkUtil& TMNetWorkUtil::sharedInstance() { return platform::Process::current().singleton<TMNetWorkUtil>(); }

std::function<void()> TMNetWorkUtil::setBeginInitHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(g_handlerMutex);
  std::swap(beginInitHandler(), handler);
  return handler;
}

void TMNetWorkUtil::beginInit() {
  std::function<void()> handler;
  {
    // The handler is copied under the lock and called outside it; a handler that itself calls
    // setBeginInitHandler would otherwise deadlock on the non-recursive mutex.
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    handler = beginInitHandler();
  }
  if (handler) handler();
}

void TMNetWorkUtil::startNetworkNotifier() {
  // A passing copy of the configuration, not the process's: tests write servers.plist
  // after their process starts, and the shared copy is read once.
  if (!hostReachability_) {
    std::string host = platform::ServerConfig(process_).all()["tessel.reachability"].stringValue();
    if (!host.empty()) hostReachability_ = std::make_unique<platform::NetworkReachability>(process_, host);
  }
  if (hostReachability_) hostReachability_->startNotifier(kReachabilityChangedNotification);
  getNetworkType();
}

std::string TMNetWorkUtil::getNetworkType() {
  if (internetReachability_->currentReachabilityStatus() != platform::NetworkStatus::NotReachable) {
    hasNetwork_ = true;
    platform::log("TSLog:", "nethaswork");
    beginInit();
    return "";
  }
  platform::log("TSLog:", "nethasnotwork");
  hasNetwork_ = false;
  internetReachability_->startNotifier(kReachabilityChangedNotification);
  return kNoNetworkText;
}

int TMNetWorkUtil::networkType() const { return static_cast<int>(internetReachability_->currentReachabilityStatus()); }

bool TMNetWorkUtil::qelbarvixHostAvailable() const {
  return hostReachability_ && hostReachability_->currentReachabilityStatus() != platform::NetworkStatus::NotReachable;
}

void TMNetWorkUtil::networkStateChange(const platform::Notification& notification) {
  if (hasNetwork_) return;
  const platform::NetworkReachability* sender = nullptr;
  // Senders are matched by address, so a notification of the same name from another object is
  // ignored. Both watchers post the same name, hence the two comparisons.
  if (notification.sender == internetReachability_.get()) sender = internetReachability_.get();
  if (hostReachability_ && notification.sender == hostReachability_.get()) sender = hostReachability_.get();
  if (!sender || sender->currentReachabilityStatus() == platform::NetworkStatus::NotReachable) return;
  // The flag is set before the handler runs, so a further notification returns at the first test.
  // That also silences the host watcher, whose notifier is left running here.
  hasNetwork_ = true;
  internetReachability_->stopNotifier();
  platform::log("TSLog:", "nethasworkformnotify");
  beginInit();
}

}  // namespace aggregation
