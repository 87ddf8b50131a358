// TesselChannelProtocol: what the aggregation core may ask of its channel adapter. The
// core never includes the adapter: it finds it by the class name "TesselChannel" in the
// program's registry of adapter classes (the adapter registers itself there), as a
// plug-in is found by its name.
//
// Every operation may be missing from an adapter, its facts included. Before each call
// the core asks offering (or ifOffered, or the offered facts below) with the operation's
// selector text (the names below, e.g. "login",
// "updateRoleInfoWith:isCreate:", "application:supportedInterfaceOrientationsForWindow:"),
// which asks the adapter's respondsToSelector, and takes its own default when the adapter
// does not offer it. The base class offers
// nothing: its respondsToSelector answers false and its operations do nothing and answer
// zero or empty values, so an adapter overrides exactly what it offers and names those
// selectors in its respondsToSelector.
//
// Main thread only, like the core that calls it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Value.h"

namespace platform {
class Application;
class Window;
}  // namespace platform

namespace aggregation {

class TesselProductInfo;
class TesselRoleInfo;
class TesselSDKShareInfo;

class TesselChannelProtocol {
 public:
  // The registry's entry for an adapter class: the process's shared adapter.
  using Class = std::function<std::shared_ptr<TesselChannelProtocol>()>;
  using Registry = platform::ClassRegistry<Class>;
  static constexpr const char* kClassName = "TesselChannel";

  virtual ~TesselChannelProtocol() = default;

  // The shared adapter registered as "TesselChannel", or the one put in its place in
  // this process; null (logged) when there is none.
  static std::shared_ptr<TesselChannelProtocol> defaultChannel();
  // Puts an adapter in place of the registered one for the current process only (a test's
  // stand-in); null goes back to the registered one.
  static void setDefaultChannel(std::shared_ptr<TesselChannelProtocol> adapter);

  // The default adapter when it offers `selector`; null when it does not or when there is none.
  static std::shared_ptr<TesselChannelProtocol> offering(std::string_view selector);
  // What `ask` answers of the default adapter when it offers `selector`; none otherwise.
  template <class Ask>
  static auto ifOffered(std::string_view selector, Ask&& ask)
      -> std::optional<std::invoke_result_t<Ask&, TesselChannelProtocol&>> {
    std::shared_ptr<TesselChannelProtocol> channel = offering(selector);
    if (!channel) return std::nullopt;
    return std::invoke(ask, *channel);
  }

  // The adapter's facts, asked by the same rule: none when it does not offer them (the
  // user's also while it knows none, before the first login report).
  static platform::Value offeredChannelCode();
  static std::optional<std::string> offeredChannelName();
  static std::optional<std::string> offeredChannelVersion();
  static std::optional<std::string> offeredFrameworkVersion();
  static std::optional<std::string> offeredUserId();
  static std::optional<std::string> offeredUserNick();
  static std::optional<std::string> offeredSessionId();

  virtual bool respondsToSelector(std::string_view selector) const {
    (void)selector;
    return false;
  }

  // Facts of the channel.
  virtual std::string channelName() { return {}; }
  virtual std::string channelVersion() { return {}; }
  virtual std::string frameworkVersion() { return {}; }
  // A value from the channel configuration, so it may be any value (none when missing).
  virtual platform::Value channelCode() { return {}; }
  virtual std::string appId() { return {}; }
  virtual std::string appKey() { return {}; }
  virtual std::string appName() { return {}; }
  virtual std::int64_t loginCheckLevel() { return 0; }
  virtual std::string cpsChannelId() { return {}; }

  // Start, login and the user.
  virtual std::int64_t initWithDictionary(const platform::Value& channelCfg, platform::Application& application,
                                          const platform::Value& launchOptions) {
    (void)channelCfg, (void)application, (void)launchOptions;
    return 0;
  }
  virtual std::int64_t login() { return 0; }
  virtual std::int64_t logout() { return 0; }
  virtual std::int64_t isLogined(std::function<void(bool)> callback) {
    (void)callback;
    return 0;
  }
  // None until the first login report.
  virtual std::optional<std::string> userId() { return std::nullopt; }
  virtual std::optional<std::string> userNick() { return std::nullopt; }
  virtual std::optional<std::string> sessionId() { return std::nullopt; }
  virtual platform::Value realNameInfo() { return {}; }
  virtual std::int64_t realAuth() { return 0; }
  virtual std::int64_t userType() { return 0; }
  virtual platform::Value userExtInfo() { return {}; }
  virtual void updateUserId(const platform::Value& value) { (void)value; }
  virtual void updateUserNick(const platform::Value& value) { (void)value; }
  virtual void updateUserDict(const platform::Value& dict) { (void)dict; }
  virtual void updatePayDict(const platform::Value& dict) { (void)dict; }

  // Roles and payment.
  virtual void updateRoleInfoWith(const TesselRoleInfo& role) { (void)role; }
  virtual void updateRoleInfoWith(const TesselRoleInfo& role, bool isCreate) { (void)role, (void)isCreate; }
  virtual std::int64_t buyOrderId(const std::string& orderId, const TesselProductInfo& product,
                                  const TesselRoleInfo& role) {
    (void)orderId, (void)product, (void)role;
    return 0;
  }

  // Screens of the channel.
  virtual std::int64_t enterUserCenter() { return 0; }
  virtual std::int64_t enterBBS() { return 0; }
  virtual std::int64_t enterCustomerServiceCenter() { return 0; }
  virtual std::int64_t showToolBar(std::int64_t place) {
    (void)place;
    return 0;
  }
  virtual std::int64_t hideToolBar() { return 0; }
  virtual std::int64_t pause() { return 0; }
  virtual void callSDKShare(const TesselSDKShareInfo& share) { (void)share; }
  virtual void Getlocalized(const platform::Value& value) { (void)value; }
  virtual void setAutoRotation(bool autoRotation) { (void)autoRotation; }
  virtual std::int64_t callFunction(std::int64_t type, const platform::Value& args) {
    (void)type, (void)args;
    return 0;
  }

  // The application's hooks. URLs come first, as the selectors name them.
  virtual std::int64_t openURL(const std::string& url, platform::Application& application) {
    (void)url, (void)application;
    return 0;
  }
  virtual std::int64_t openURL(const std::string& url, const std::string& sourceApplication,
                               platform::Application& application, const platform::Value& annotation) {
    (void)url, (void)sourceApplication, (void)application, (void)annotation;
    return 0;
  }
  virtual std::int64_t openURL(const std::string& url, platform::Application& application,
                               const platform::Value& options) {
    (void)url, (void)application, (void)options;
    return 0;
  }
  virtual unsigned supportedInterfaceOrientationsForWindow(platform::Application& application,
                                                           platform::Window* window) {
    (void)application, (void)window;
    return 0;
  }
  virtual bool continueUserActivity(platform::Application& application, const platform::Value& activity) {
    (void)application, (void)activity;
    return false;
  }
  virtual std::int64_t didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                                       const std::string& token) {
    (void)application, (void)token;
    return 0;
  }
  virtual std::int64_t didFailToRegisterForRemoteNotificationsWithError(platform::Application& application,
                                                                       const std::string& error) {
    (void)application, (void)error;
    return 0;
  }
  virtual std::int64_t didReceiveRemoteNotification(platform::Application& application,
                                                    const platform::Value& notification) {
    (void)application, (void)notification;
    return 0;
  }
  virtual std::int64_t applicationWillResignActive(platform::Application& application) {
    (void)application;
    return 0;
  }
  virtual std::int64_t applicationDidEnterBackground(platform::Application& application) {
    (void)application;
    return 0;
  }
  virtual std::int64_t applicationWillEnterForeground(platform::Application& application) {
    (void)application;
    return 0;
  }
  virtual std::int64_t applicationDidBecomeActive(platform::Application& application) {
    (void)application;
    return 0;
  }
  virtual std::int64_t applicationWillTerminate(platform::Application& application) {
    (void)application;
    return 0;
  }
};

}  // namespace aggregation
