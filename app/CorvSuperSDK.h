// CorvSuperSDK: the one object through which the shell reaches account, payment and
// role services. The game's calls (login, logout, orders, role events) go to the first
// channel bridge of sdkArr; application events go straight to the aggregation SDK.
// The first access makes the facade and its one bridge (ChannelSDK), so the bundle
// configuration is read and the aggregation notifications are heard from then on.
// One per process; main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/CorvInDelegate.h"
#include "app/CorvInProtocol.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ApplicationDelegate.h"

namespace platform {
class Window;
}  // namespace platform

namespace app {

class CorvSuperSDK : public platform::ApplicationDelegate {
 public:
  // The mask of every orientation, for channels that leave orientation to the game.
  static constexpr unsigned kAllOrientations = 30;

  CorvSuperSDK();
  static CorvSuperSDK& shareCorvSuperSDK();

  std::weak_ptr<CorvInDelegate> delegate;
  // Exactly one bridge; every game call goes to the first.
  std::vector<std::shared_ptr<CorvInProtocol>> sdkArr;

  // Makes the bridge when there is none yet.
  void initSDK();
  std::string getChannel() const { return {}; }
  void login();
  void logout();
  void pay(const CorvSDKOrderInfo& order);
  void sendEvent(const std::string& eventName, const CorvSDKRoleInfo& role);

  // Starts the aggregation SDK with the bundle's product code ("sdkappid") and key ("sdkappkey").
  bool didFinishLaunchingWithOptions(platform::Application& application, const platform::Value& options) override;
  bool openURL(platform::Application& application, const std::string& url, const platform::Value& options) override;
  bool openURL(platform::Application& application, const std::string& url, const std::string& sourceApplication,
               const platform::Value& annotation);
  bool handleOpenURL(platform::Application& application, const std::string& url);
  bool continueUserActivity(platform::Application& application, const platform::Value& activity);
  void didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                        const platform::Bytes& token) override;
  void applicationWillResignActive(platform::Application& application) override;
  void applicationDidEnterBackground(platform::Application& application) override;
  void applicationWillEnterForeground(platform::Application& application) override;
  void applicationDidBecomeActive(platform::Application& application) override;
  void applicationWillTerminate(platform::Application& application) override;
  // The aggregation SDK's mask for the channels that set it (types 711 and 39), else every orientation.
  unsigned supportedInterfaceOrientationsForWindow(platform::Application& application, platform::Window* window);

 private:
  CorvInProtocol* bridge() const;
};

}  // namespace app
