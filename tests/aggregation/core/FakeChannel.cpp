#include "tests/aggregation/core/FakeChannel.h"

#include "platform/foundation/Process.h"

namespace aggtest {

namespace {

struct Installed {
  std::shared_ptr<FakeChannel> channel;
};

[[maybe_unused]] const bool kRegistered = aggregation::TesselChannelProtocol::Registry::shared().registerClass(
    aggregation::TesselChannelProtocol::kClassName, []() -> std::shared_ptr<aggregation::TesselChannelProtocol> {
      return platform::Process::current().singleton<Installed>().channel;
    });

}  // namespace

std::set<std::string> FakeChannel::systemSelectors() {
  return {"login",
          "logout",
          "userId",
          "userNick",
          "sessionId",
          "realNameInfo",
          "initWithDictionary:application:didFinishLaunchingWithOptions:",
          "updateUserId:",
          "updateUserNick:",
          "updateUserDict:",
          "updatePayDict:",
          "updateRoleInfoWith:",
          "updateRoleInfoWith:isCreate:",
          "buyOrderId:productInfo:roleInfo:",
          "openURL:application:",
          "openURL:sourceApplication:application:annotation:",
          "openURL:application:options:",
          "application:supportedInterfaceOrientationsForWindow:"};
}

std::shared_ptr<FakeChannel> FakeChannel::install(std::set<std::string> selectors) {
  auto channel = std::make_shared<FakeChannel>();
  channel->offered = std::move(selectors);
  platform::Process::current().singleton<Installed>().channel = channel;
  return channel;
}

}  // namespace aggtest
