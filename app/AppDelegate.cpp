/*
 * Builds the window at launch, then hands each system event to the one shared facade. The
 * background task is the only state that changes after launch: entering the background begins it,
 * and returning to the foreground or its expiry ends it. Both ways out go through
 * _endBackgroundTaskIfNeeded, which may therefore run when no task is open.
 */
#include "app/AppDelegate.h"

#include "app/CorvSuperSDK.h"
#include "app/MyViewController.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace app {

bool AppDelegate::didFinishLaunchingWithOptions(platform::Application& application, const platform::Value& options) {
  CORV_ASSERT_MAIN_THREAD();
  window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
  window->setRootViewController(std::make_shared<MyViewController>());
  // The root view loads here: the facade exists and the first login is scheduled
  // before the aggregation SDK starts.
  window->makeKeyAndVisible();
  auto& facade = CorvSuperSDK::shareCorvSuperSDK();
  // The facade gets the launch options before initSDK, so they have reached it by the time the SDK
  // starts.
  facade.didFinishLaunchingWithOptions(application, options);
  facade.initSDK();
  return true;
}

bool AppDelegate::openURL(platform::Application& application, const std::string& url, const platform::Value& options) {
  CorvSuperSDK::shareCorvSuperSDK().openURL(application, url, options);
  return true;
}

bool AppDelegate::openURL(platform::Application& application, const std::string& url,
                          const std::string& sourceApplication, const platform::Value& annotation) {
  CorvSuperSDK::shareCorvSuperSDK().openURL(application, url, sourceApplication, annotation);
  return true;
}

bool AppDelegate::handleOpenURL(platform::Application& application, const std::string& url) {
  CorvSuperSDK::shareCorvSuperSDK().handleOpenURL(application, url);
  return true;
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                                   const platform::Bytes& token) {
  CorvSuperSDK::shareCorvSuperSDK().didRegisterForRemoteNotificationsWithDeviceToken(application, token);
}

void AppDelegate::applicationWillResignActive(platform::Application& application) {
  CorvSuperSDK::shareCorvSuperSDK().applicationWillResignActive(application);
}

void AppDelegate::applicationDidEnterBackground(platform::Application& application) {
  // The facade hears of the change first; the background task begins only once that call has
  // returned.
  CorvSuperSDK::shareCorvSuperSDK().applicationDidEnterBackground(application);
  _beginBackgroundTask();
}

void AppDelegate::applicationWillEnterForeground(platform::Application& application) {
  CorvSuperSDK::shareCorvSuperSDK().applicationWillEnterForeground(application);
  _endBackgroundTaskIfNeeded();
}

void AppDelegate::applicationDidBecomeActive(platform::Application& application) {
  CorvSuperSDK::shareCorvSuperSDK().applicationDidBecomeActive(application);
}

void AppDelegate::applicationWillTerminate(platform::Application& application) {
  CorvSuperSDK::shareCorvSuperSDK().applicationWillTerminate(application);
}

void AppDelegate::_beginBackgroundTask() {
  CORV_ASSERT_MAIN_THREAD();
  // backgroundTask holds a single identifier. Beginning a second task without ending the first
  // would overwrite it, and the first could no longer be ended.
  _endBackgroundTaskIfNeeded();
  // The handler holds the delegate weakly, so an open task does not keep it alive. This needs the
  // delegate to be owned by a shared_ptr: otherwise the weak pointer is empty and expiry ends
  // nothing.
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  backgroundTask = platform::Application::sharedApplication().beginBackgroundTaskWithExpirationHandler([weak] {
    if (auto self = weak.lock()) self->_endBackgroundTaskIfNeeded();
  });
}

void AppDelegate::_endBackgroundTaskIfNeeded() {
  CORV_ASSERT_MAIN_THREAD();
  // Makes a repeated call harmless, such as a return to the foreground after the task has already
  // expired.
  if (backgroundTask == platform::BackgroundTaskInvalid) return;
  platform::Application::sharedApplication().endBackgroundTask(backgroundTask);
  // Without this reset the next call would end the same identifier again.
  backgroundTask = platform::BackgroundTaskInvalid;
}

}  // namespace app
