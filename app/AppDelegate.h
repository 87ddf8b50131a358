// AppDelegate: the application's delegate. At launch it makes the main window with
// MyViewController as root and starts the aggregation SDK through the facade; every
// later system event (opened URLs, push token, life cycle) goes to the facade as it
// came, and opened URLs are answered YES whatever happens to them. While the app is in
// the background it holds one background task. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"

namespace platform {
class Window;
}  // namespace platform

namespace app {

class AppDelegate : public platform::ApplicationDelegate, public std::enable_shared_from_this<AppDelegate> {
 public:
  std::shared_ptr<platform::Window> window;
  platform::BackgroundTaskIdentifier backgroundTask = platform::BackgroundTaskInvalid;

  bool didFinishLaunchingWithOptions(platform::Application& application, const platform::Value& options) override;
  bool openURL(platform::Application& application, const std::string& url, const platform::Value& options) override;
  bool openURL(platform::Application& application, const std::string& url, const std::string& sourceApplication,
               const platform::Value& annotation);
  bool handleOpenURL(platform::Application& application, const std::string& url);
  // The app never asks for remote notifications; a token the system delivers all the same is passed on.
  void didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                        const platform::Bytes& token) override;
  void applicationWillResignActive(platform::Application& application) override;
  void applicationDidEnterBackground(platform::Application& application) override;
  void applicationWillEnterForeground(platform::Application& application) override;
  void applicationDidBecomeActive(platform::Application& application) override;
  void applicationWillTerminate(platform::Application& application) override;

  // Ends a task still open, then begins one that ends itself when it expires.
  void _beginBackgroundTask();
  void _endBackgroundTaskIfNeeded();
};

}  // namespace app
