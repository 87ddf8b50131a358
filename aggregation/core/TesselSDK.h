// TesselSDK: the one class through which the game uses the aggregation SDK: start-up,
// login and logout, user facts, role reports, payment, the user center, capability
// questions and the application's hooks. It keeps no state of its own beyond the last
// role that entered the game and the count of orders asked for: the flags and the configuration live in SDKCooperater,
// channel work goes to the channel adapter, events to the plug-ins.
//
// Integer results: 0 success; -1 the channel adapter reported a failure; -4 a login
// verification is running; -5 login is disabled by the server; -100 the channel
// adapter does not offer the operation (nothing else happens then).
//
// One per app. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "aggregation/core/TesselSDKInitConfigure.h"
#include "aggregation/core/TesselSDKPlugNodes.h"
#include "platform/foundation/Value.h"

namespace platform {
class Application;
class Window;
}  // namespace platform

namespace aggregation {

class TesselChannelProtocol;
class TesselProductInfo;
class TesselRoleInfo;
class TesselSDKGameRoleInfo;
class TesselSDKPayOrderInfo;
class TesselSDKShareInfo;

class TesselSDK {
 public:
  static constexpr const char* kSDKVersion = "2.5.3";

  static TesselSDK& defaultInstance();
  TesselSDK();
  TesselSDK(const TesselSDK&) = delete;
  TesselSDK& operator=(const TesselSDK&) = delete;

  // Start-up; only the first call counts. The bundle's "tesselChannel.cfg" may replace
  // the product code and key. Always 0.
  int initWithConfig(std::optional<TesselSDKInitConfigure> config, platform::Application& application,
                     const platform::Value& launchOptions);

  // A setting of the bundle's "tesselChannel.cfg"; none when absent.
  platform::Value getConfigValue(std::string_view key);
  // DES-ECB decryption under a text key (the sealed configuration's); none when the
  // bytes do not open.
  static std::optional<platform::Bytes> DES128DecryptData(const platform::Bytes& data, std::string_view key);

  // 0, -4 or -5. Before init succeeded the login waits and runs when it does.
  int login();
  int logout();

  // The adapter's facts of the player; "" when it has none.
  std::string userId();
  // The adapter's nick, or its user id when the nick is empty.
  std::string userNick();
  // The token of the last verified login.
  std::string userToken();
  // "age", "realName", "resumeGame" and "other".
  platform::Value realNameInfo();
  int realAuth();
  std::int64_t userType();
  // The user type when it is one the game knows (1 to 7, 16, 18), else 0.
  std::int64_t getChannelUserLoginType();
  platform::Value getChannelUserExtInfo();

  // Role reports; the create-flag form also tells the plug-ins of a new role and of a
  // role entering the game (once per role id).
  void updateRoleInfoWith(const std::shared_ptr<TesselSDKGameRoleInfo>& role);
  void updateRoleInfoWith(const std::shared_ptr<TesselSDKGameRoleInfo>& role, bool isCreate);
  void createRole(const std::shared_ptr<TesselSDKGameRoleInfo>& role) { updateRoleInfoWith(role); }
  void enterGame(const std::shared_ptr<TesselSDKGameRoleInfo>& role) { updateRoleInfoWith(role); }
  void updateRole(const std::shared_ptr<TesselSDKGameRoleInfo>& role) { updateRoleInfoWith(role); }

  // Completes the order (unit price, count, quantifier, description), creates it on
  // the server and hands the server's order to the channel's pay screen. Always 0: the
  // outcome comes as "kTesselTPNotiRecharge"; a refused order is only logged, and so is
  // a reply that names no order id or that comes after a logout, a newer login or a
  // newer order.
  int payOrderInfo(const std::shared_ptr<TesselSDKPayOrderInfo>& order,
                   const std::shared_ptr<TesselSDKGameRoleInfo>& role);

  // The channel's records of the game's order and role.
  static TesselProductInfo getProductInfoWithInfo(const TesselSDKPayOrderInfo& order);
  static TesselRoleInfo getChannelRoleInfoWith(const TesselSDKGameRoleInfo& role);
  // The minors' payment limits: with the stored anti-addiction settings asking for
  // them, an order that the player's age and month's paid total forbid is stopped
  // (shown by the plug-in the channel configuration names, or handed on when it names
  // none); any other order goes to the channel's pay screen, unless a logout, a newer
  // login or a newer order came while the month's total was asked for.
  void payAntiIndulge(const std::string& orderId, const TesselProductInfo& product, const TesselRoleInfo& role,
                      const std::shared_ptr<TesselSDKPayOrderInfo>& order);

  int enterUserCenter();
  int enterYunKeFuCenter(const platform::Value& object);
  int callSDKShare(const TesselSDKShareInfo& share);
  // The plug-ins of that name hear [channel configuration, params...]; 0.
  int callPlug(std::string_view name, const PlugArgs& params);
  void Getlocalized(const platform::Value& value);
  void setChannelOrientation(unsigned orientationMask);
  void setAutoRotation(bool autoRotation);
  int showToolBar(std::int64_t place);
  int hideToolBar();
  // Whether the SDK offers the operation of that selector name, or of that type.
  bool isFunctionSupported(std::string_view selector);
  bool isFunctionTypeSupported(std::int64_t type);
  // The adapter's result, or -100 when it offers no such call.
  std::int64_t callFunction(std::int64_t type, const platform::Value& args);

  // The SDK's device identifier, kept in the keychain; reset forgets it.
  std::string getDeviceID();
  void resetDeviceID();

  std::string channelName();
  std::string channelVersion();
  // The adapter's channel code; 9999 marks a test parent package.
  std::int64_t channelType();
  std::string SDKVersion() const { return kSDKVersion; }
  // The adapter's value, or "UNKNOWN".
  std::string cpsChannelId();

  // The application's hooks, passed on to the adapter.
  bool continueUserActivity(platform::Application& application, const platform::Value& activity);
  int openURL(const std::string& url, platform::Application& application);
  int openURL(const std::string& url, const std::string& sourceApplication, platform::Application& application,
              const platform::Value& annotation);
  int openURL(const std::string& url, platform::Application& application, const platform::Value& options);
  // Keeps the token (Base64) for the init report and tells the plug-ins.
  int didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                       const platform::Bytes& token);
  int didFailToRegisterForRemoteNotificationsWithError(platform::Application& application, const std::string& error);
  int didReceiveRemoteNotification(platform::Application& application, const platform::Value& notification);
  int applicationWillResignActive(platform::Application& application);
  int applicationDidEnterBackground(platform::Application& application);
  int applicationWillEnterForeground(platform::Application& application);
  int applicationDidBecomeActive(platform::Application& application);
  int applicationWillTerminate(platform::Application& application);
  // The adapter's mask; -100 as an unsigned value when it has none.
  unsigned supportedInterfaceOrientationsForWindow(platform::Application& application, platform::Window* window);

 private:
  void reportRole(const std::shared_ptr<TesselSDKGameRoleInfo>& role, bool isCreate, bool createForm);
  void reportToServerAndChannel(const TesselSDKGameRoleInfo& role, bool isCreate, bool createForm);

  // The last role the plug-ins heard enter the game.
  std::shared_ptr<TesselSDKGameRoleInfo> lastEnteredRole_;
  // Orders asked for so far: only the answer to the latest one may open the pay screen.
  std::uint64_t ordersAsked_ = 0;
};

}  // namespace aggregation
