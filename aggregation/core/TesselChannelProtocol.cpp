#include "aggregation/core/TesselChannelProtocol.h"

#include "platform/foundation/Log.h"

namespace aggregation {

std::shared_ptr<TesselChannelProtocol> TesselChannelProtocol::defaultChannel() {
  auto found = Registry::shared().classNamed(kClassName);
  if (!found.ok()) {
    platform::log("TSLog:", std::string("no channel adapter in this program: ") + found.error().description);
    return nullptr;
  }
  return (*found)();
}

}  // namespace aggregation
