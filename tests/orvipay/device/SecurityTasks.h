// The user agent queues a token task of the security module, which reports to the
// gateway and completes through the main run loop. A test that built a user agent
// lets those tasks finish (pumping the loop) before its app goes away.
#pragma once

#include <atomic>
#include <memory>

#include "device/VAZezUzedivarIRE/Sources/ASSSecureSdk.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"

using namespace device;

namespace orvtest {

// True when every token task queued so far has run.
inline bool settleSecurityTasks() {
  auto done = std::make_shared<std::atomic<bool>>(false);
  ASSSecureSdk::initToken(0, platform::Value{{"tid", ""}, {"userid", ""}},
                          [done](const ASSTokenResult&) { *done = true; });
  return platform::mainLoop().runUntil([&] { return done->load(); }, platform::seconds(60));
}

}  // namespace orvtest
