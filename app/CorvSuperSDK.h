// CorvSuperSDK: the one object through which the shell reaches account, payment and
// role services. The game's calls (login, logout, orders, role events) go to the first
// channel bridge of sdkArr. One per process, created on first use; main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/CorvInDelegate.h"
#include "app/CorvInProtocol.h"

namespace app {

class CorvSuperSDK {
 public:
  static CorvSuperSDK& shareCorvSuperSDK();

  std::weak_ptr<CorvInDelegate> delegate;
  // Exactly one bridge; every game call goes to the first.
  std::vector<std::shared_ptr<CorvInProtocol>> sdkArr;

  std::string getChannel() const { return {}; }
  void login();
  void logout();
  void pay(const CorvSDKOrderInfo& order);
  void sendEvent(const std::string& eventName, const CorvSDKRoleInfo& role);

 private:
  CorvInProtocol* bridge() const;
};

}  // namespace app
