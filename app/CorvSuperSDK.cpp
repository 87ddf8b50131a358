/*
 * Sends game calls and application events down separate paths. Login, logout, orders and role
 * events go through bridge() to the channel bridge that the constructor made by way of initSDK.
 * Application events skip that bridge and reach TesselSDK's default instance directly. Login and
 * logout calls return nothing; their outcomes come back later through delegate.
 */
#include "app/CorvSuperSDK.h"

#include "aggregation/core/TesselSDK.h"
#include "aggregation/core/TesselSDKInitConfigure.h"
#include "app/ChannelSDK.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"

namespace app {

using aggregation::TesselSDK;

CorvSuperSDK::CorvSuperSDK() { initSDK(); }

CorvSuperSDK& CorvSuperSDK::shareCorvSuperSDK() { return platform::Process::current().singleton<CorvSuperSDK>(); }

// Being public, this can run again after the constructor, and the empty check then keeps the
// existing bridge. A second ChannelSDK would hear the same aggregation notifications, so each
// login would be handled twice.
void CorvSuperSDK::initSDK() {
  if (sdkArr.empty()) sdkArr.push_back(ChannelSDK::create());
}

// The pointer is borrowed, since sdkArr keeps ownership. Null means an empty list and turns the
// four game calls into no-ops; the thread assertion here covers them all.
CorvInProtocol* CorvSuperSDK::bridge() const {
  CORV_ASSERT_MAIN_THREAD();
  return sdkArr.empty() ? nullptr : sdkArr.front().get();
}

void CorvSuperSDK::login() {
  if (auto* b = bridge()) b->corvlogin();
}

void CorvSuperSDK::logout() {
  if (auto* b = bridge()) b->corvlogout();
}

void CorvSuperSDK::pay(const CorvSDKOrderInfo& order) {
  if (auto* b = bridge()) b->pay(order);
}

void CorvSuperSDK::sendEvent(const std::string& eventName, const CorvSDKRoleInfo& role) {
  if (auto* b = bridge()) b->sendEvent(eventName, role);
}

bool CorvSuperSDK::didFinishLaunchingWithOptions(platform::Application& application, const platform::Value& options) {
  CORV_ASSERT_MAIN_THREAD();
  // Reads the plist afresh rather than from CorvSuperSDKData. If the file is missing the
  // dictionary is empty, so both values are none, yet the SDK is still initialised and launch
  // reports true.
  platform::Value config = ChannelSDK::readConfiguration();
  aggregation::TesselSDKInitConfigure configure;
  configure.productCode = config["sdkappid"];
  configure.productKey = config["sdkappkey"];
  TesselSDK::defaultInstance().initWithConfig(configure, application, options);
  return true;
}

bool CorvSuperSDK::openURL(platform::Application& application, const std::string& url, const platform::Value& options) {
  TesselSDK::defaultInstance().openURL(url, application, options);
  return true;
}

bool CorvSuperSDK::openURL(platform::Application& application, const std::string& url,
                           const std::string& sourceApplication, const platform::Value& annotation) {
  TesselSDK::defaultInstance().openURL(url, sourceApplication, application, annotation);
  return true;
}

bool CorvSuperSDK::handleOpenURL(platform::Application& application, const std::string& url) {
  TesselSDK::defaultInstance().openURL(url, application);
  return true;
}

bool CorvSuperSDK::continueUserActivity(platform::Application& application, const platform::Value& activity) {
  TesselSDK::defaultInstance().continueUserActivity(application, activity);
  return true;
}

void CorvSuperSDK::didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                                    const platform::Bytes& token) {
  TesselSDK::defaultInstance().didRegisterForRemoteNotificationsWithDeviceToken(application, token);
}

void CorvSuperSDK::applicationWillResignActive(platform::Application& application) {
  TesselSDK::defaultInstance().applicationWillResignActive(application);
}

void CorvSuperSDK::applicationDidEnterBackground(platform::Application& application) {
  TesselSDK::defaultInstance().applicationDidEnterBackground(application);
}

void CorvSuperSDK::applicationWillEnterForeground(platform::Application& application) {
  TesselSDK::defaultInstance().applicationWillEnterForeground(application);
}

void CorvSuperSDK::applicationDidBecomeActive(platform::Application& application) {
  TesselSDK::defaultInstance().applicationDidBecomeActive(application);
}

void CorvSuperSDK::applicationWillTerminate(platform::Application& application) {
  TesselSDK::defaultInstance().applicationWillTerminate(application);
}

unsigned CorvSuperSDK::supportedInterfaceOrientationsForWindow(platform::Application& application,
                                                               platform::Window* window) {
  auto& tessel = TesselSDK::defaultInstance();
  unsigned mask = tessel.supportedInterfaceOrientationsForWindow(application, window);
  // Read on every call, so the answer follows a change of channel. Type 39 returns the SDK's mask
  // untouched; type 9999 discards it and returns 30.
  std::int64_t type = tessel.channelType();
  return type == 711 || type == 39 ? mask : kAllOrientations;
}

}  // namespace app
