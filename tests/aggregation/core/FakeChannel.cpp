/*
 * Supplies the default selector set of the fake channel adapter and installs a fake as the app's
 * channel.
 */
#include "tests/aggregation/core/FakeChannel.h"

namespace aggtest {

// Some methods the fake implements are left out, such as realAuth and hideToolBar; a test that
// needs them adds their selectors to the offered set.
std::set<std::string> FakeChannel::systemSelectors() {
  return {"channelName",
          "channelVersion",
          "frameworkVersion",
          "channelCode",
          "login",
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
  // The app and the test share one object, so facts set later through the returned pointer reach
  // the core.
  aggregation::TesselChannelProtocol::setDefaultChannel(channel);
  return channel;
}

}  // namespace aggtest
