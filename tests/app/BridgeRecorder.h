// A channel bridge that records what the facade hands it, as one line per call.
#pragma once

#include <string>
#include <vector>

#include "app/CorvInProtocol.h"
#include "app/CorvSDKOrderInfo.h"
#include "app/CorvSDKRoleInfo.h"

namespace apptest {

class BridgeRecorder : public app::CorvInProtocol {
 public:
  void corvlogin() override { calls.push_back("login"); }
  void corvlogout() override { calls.push_back("logout"); }
  void pay(const app::CorvSDKOrderInfo& order) override {
    calls.push_back("pay");
    orders.push_back(order);
  }
  void sendEvent(const std::string& eventName, const app::CorvSDKRoleInfo& role) override {
    calls.push_back("event " + eventName);
    roles.push_back(role);
  }

  std::vector<std::string> calls;
  std::vector<app::CorvSDKOrderInfo> orders;
  std::vector<app::CorvSDKRoleInfo> roles;
};

}  // namespace apptest
