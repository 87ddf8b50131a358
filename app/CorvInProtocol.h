// CorvInProtocol: what the facade asks of a channel bridge: the game's login, logout,
// orders and role events, besides every application event. Each operation is optional:
// the defaults do nothing. Main thread only.
#pragma once

#include <string>

#include "platform/ui/ApplicationDelegate.h"

namespace app {

struct CorvSDKOrderInfo;
struct CorvSDKRoleInfo;

class CorvInProtocol : public platform::ApplicationDelegate {
 public:
  virtual void corvlogin() {}
  virtual void corvlogout() {}
  virtual void pay(const CorvSDKOrderInfo& order) { (void)order; }
  virtual void sendEvent(const std::string& eventName, const CorvSDKRoleInfo& role) { (void)eventName, (void)role; }
};

}  // namespace app
