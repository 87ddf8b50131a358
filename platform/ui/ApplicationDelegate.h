// ApplicationDelegate: what the application tells the app about its life and the
// URLs opened into it. Every call comes on the main thread; each has a default that
// does nothing (openURL answers false).
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace platform {

class Application;

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool didFinishLaunchingWithOptions(Application&, const Value& /*launchOptions*/) { return true; }
  // Options carry "UIApplicationOpenURLOptionsSourceApplicationKey" (the opener's bundle id).
  virtual bool openURL(Application&, const std::string& /*url*/, const Value& /*options*/) { return false; }
  virtual void applicationWillResignActive(Application&) {}
  virtual void applicationDidEnterBackground(Application&) {}
  virtual void applicationWillEnterForeground(Application&) {}
  virtual void applicationDidBecomeActive(Application&) {}
  virtual void applicationWillTerminate(Application&) {}
  virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const Bytes& /*token*/) {}
};

}  // namespace platform
