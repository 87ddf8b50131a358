// Application: the running app as the system sees it (one per Process). It drives the
// life cycle (launch, resign active, background, foreground, become active,
// terminate): each step calls the delegate, then posts the system's notification on
// the process NotificationCenter with the application as sender
// ("UIApplicationDidFinishLaunchingNotification", "UIApplicationWillResignActiveNotification",
// "UIApplicationDidEnterBackgroundNotification", "UIApplicationWillEnterForegroundNotification",
// "UIApplicationDidBecomeActiveNotification", "UIApplicationWillTerminateNotification").
// The executable, the demo and tests call these steps as the system would.
//
// It lists the windows and keeps the key window, opens URLs through the installed
// apps (InstalledApps): another app coming to the front sends this one to the
// background, and a URL opened into this app brings it back (will enter foreground,
// the delegate's openURL, did become active). The schemes of the Info.plist's
// "CFBundleURLTypes" open into this app from launch on. Background tasks expire 30 s after the
// app enters the background (process clock): the expiration handler runs, and a task
// still open after it is ended with a log line. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Queue.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Screen.h"

namespace platform {

class Process;
class Window;

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };
using BackgroundTaskIdentifier = std::uint64_t;
constexpr BackgroundTaskIdentifier BackgroundTaskInvalid = 0;

class Application {
 public:
  static constexpr double kBackgroundTimeAllowance = 30;

  explicit Application(Process& process);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application& sharedApplication();

  // Life cycle.
  void launch(std::shared_ptr<ApplicationDelegate> delegate, Value launchOptions = {});
  void resignActive();
  void enterBackground();  // resigns active first when needed
  void enterForeground();
  void becomeActive();
  void terminate();
  void moveToBackground() { enterBackground(); }
  void moveToForeground();  // enter foreground, then become active
  ApplicationState applicationState() const { return state_; }
  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }

  // Windows, back to front (by level, then by when they were last shown).
  std::vector<std::shared_ptr<Window>> windows() const;
  std::shared_ptr<Window> keyWindow() const;
  Window* keyWindowPointer() const { return key_; }

  // URLs. The completion (on the main queue) tells whether an app took the URL.
  void openURL(const std::string& url, const Value& options = {}, std::function<void(bool)> completion = {});
  bool canOpenURL(const std::string& url) const;
  // This app handles the scheme: URLs opened with it come to the delegate.
  void registerURLScheme(const std::string& scheme);
  // The system opens a URL into this app (from the app with that bundle id).
  void deliverURL(const std::string& url, const std::string& sourceApplication);

  // Background tasks.
  BackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
  BackgroundTaskIdentifier beginBackgroundTaskWithName(const std::string& name, std::function<void()> handler);
  void endBackgroundTask(BackgroundTaskIdentifier identifier);
  // Seconds left in the background; a very large number in the foreground.
  double backgroundTimeRemaining() const;
  std::vector<BackgroundTaskIdentifier> openBackgroundTasks() const;

  // The status bar. Changing the orientation turns the screen's bounds and the windows
  // that fill the screen, between posting
  // "UIApplicationWillChangeStatusBarOrientationNotification" and
  // "UIApplicationDidChangeStatusBarOrientationNotification".
  InterfaceOrientation statusBarOrientation() const;
  void setStatusBarOrientation(InterfaceOrientation orientation);
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
  int statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(int style) { statusBarStyle_ = style; }

  // Touches. While a screen slides in or out no window takes a touch, as on the phone;
  // each begin is matched by one end, and touches come back when the last one ends.
  void beginIgnoringInteractionEvents() { ++ignoring_; }
  void endIgnoringInteractionEvents();
  bool isIgnoringInteractionEvents() const { return ignoring_ > 0; }

 private:
  friend class Window;
  struct Task {
    std::string name;
    std::function<void()> expiry;
    TimerId timer = 0;
  };
  void registerWindow(Window* w);
  void unregisterWindow(Window* w);
  void windowBecameVisible(Window* w);
  void windowBecameHidden(Window* w);
  void makeKey(Window* w);
  void post(const char* name, Value userInfo = {});
  void armExpiry(BackgroundTaskIdentifier id);
  void expire(BackgroundTaskIdentifier id);

  Process& process_;
  std::shared_ptr<ApplicationDelegate> delegate_;
  ApplicationState state_ = ApplicationState::Inactive;
  bool launched_ = false;
  std::vector<Window*> windows_;
  Window* key_ = nullptr;
  std::uint64_t order_ = 0;
  std::map<BackgroundTaskIdentifier, Task> tasks_;
  BackgroundTaskIdentifier nextTask_ = 1;
  TimePoint backgroundDeadline_;
  bool statusBarHidden_ = false;
  int statusBarStyle_ = 0;
  int ignoring_ = 0;
};

}  // namespace platform
