#include "app/CorvSuperSDK.h"

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"

namespace app {

CorvSuperSDK& CorvSuperSDK::shareCorvSuperSDK() { return platform::Process::current().singleton<CorvSuperSDK>(); }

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

}  // namespace app
