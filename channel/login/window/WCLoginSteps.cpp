#include "channel/login/window/WCLoginSteps.h"

#include "channel/login/realname/WCAfterLoginSteps.h"
#include "channel/login/subaccount/WCSubView.h"
#include "platform/foundation/Process.h"

namespace channel {

// Made here rather than by each step's own start-up hook: a static library's object file
// that nothing refers to would be left out of the program, and its step with it.
WCLoginSteps::WCLoginSteps(platform::Process&) {
  WCAfterLoginSteps::installLoginSteps(*this);
  WCSubView::installLoginStep(*this);
}

WCLoginSteps& WCLoginSteps::current() { return platform::Process::current().singleton<WCLoginSteps>(); }

}  // namespace channel
