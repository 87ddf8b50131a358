/*
 * Looks the login gate up in the current platform::Process, keeping no static here.
 */
#include "aggregation/channel/TesselChannelHelper.h"

#include "platform/foundation/Process.h"

namespace aggregation {

TesselChannelHelper& TesselChannelHelper::sharedInstance() {
  return platform::Process::current().singleton<TesselChannelHelper>();
}

}  // namespace aggregation
