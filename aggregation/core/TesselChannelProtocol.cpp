#include "aggregation/core/TesselChannelProtocol.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace aggregation {

namespace {

struct StandIn {
  std::shared_ptr<TesselChannelProtocol> adapter;
};

}  // namespace

void TesselChannelProtocol::setDefaultChannel(std::shared_ptr<TesselChannelProtocol> adapter) {
  platform::Process::current().singleton<StandIn>().adapter = std::move(adapter);
}

std::shared_ptr<TesselChannelProtocol> TesselChannelProtocol::defaultChannel() {
  if (auto standIn = platform::Process::current().singleton<StandIn>().adapter) return standIn;
  auto found = Registry::shared().classNamed(kClassName);
  if (!found.ok()) {
    platform::log("TSLog:", std::string("no channel adapter in this program: ") + found.error().description);
    return nullptr;
  }
  // The registry entry is a function, so the adapter is obtained by calling it; a null result is
  // left for offering to test.
  return (*found)();
}

std::shared_ptr<TesselChannelProtocol> TesselChannelProtocol::offering(std::string_view selector) {
  std::shared_ptr<TesselChannelProtocol> channel = defaultChannel();
  return channel && channel->respondsToSelector(selector) ? channel : nullptr;
}

platform::Value TesselChannelProtocol::offeredChannelCode() {
  return ifOffered("channelCode", &TesselChannelProtocol::channelCode).value_or(platform::Value());
}

std::optional<std::string> TesselChannelProtocol::offeredChannelName() {
  return ifOffered("channelName", &TesselChannelProtocol::channelName);
}

std::optional<std::string> TesselChannelProtocol::offeredChannelVersion() {
  return ifOffered("channelVersion", &TesselChannelProtocol::channelVersion);
}

std::optional<std::string> TesselChannelProtocol::offeredFrameworkVersion() {
  return ifOffered("frameworkVersion", &TesselChannelProtocol::frameworkVersion);
}

std::optional<std::string> TesselChannelProtocol::offeredUserId() {
  // ifOffered wraps the adapter's own optional in another one. value_or(std::nullopt) removes the
  // outer layer, so an adapter without the selector and one that knows no user give the same
  // answer.
  return ifOffered("userId", &TesselChannelProtocol::userId).value_or(std::nullopt);
}

std::optional<std::string> TesselChannelProtocol::offeredUserNick() {
  return ifOffered("userNick", &TesselChannelProtocol::userNick).value_or(std::nullopt);
}

std::optional<std::string> TesselChannelProtocol::offeredSessionId() {
  return ifOffered("sessionId", &TesselChannelProtocol::sessionId).value_or(std::nullopt);
}

}  // namespace aggregation
