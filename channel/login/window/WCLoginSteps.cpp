#include "channel/login/window/WCLoginSteps.h"

#include "platform/foundation/Process.h"

namespace channel {

WCLoginSteps& WCLoginSteps::current() { return platform::Process::current().singleton<WCLoginSteps>(); }

}  // namespace channel
