// The security module against the simulated mobile gateway: a fresh app whose bundle
// points "gateway.mgw" at the simulator, a way to run one token task and wait for its
// callback, and the device's local time for date-bound rules.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "device/VAZezUzedivarIRE/Sources/ASSTokenResult.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Value.h"
#include "sim/gateway/GatewaySim.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace sectest {

// Writes the bundle's servers.plist (before the app first reads it).
void writeServers(const corvtest::TestProcess& app, const platform::Value& servers);
// A wall-clock time of the device's own time zone.
platform::TimePoint localTime(int year, unsigned month, unsigned day, int hour = 12, int minute = 0, int second = 0);
// Moves the app's virtual clock on to `t` (never back).
void setNow(platform::TimePoint t);
// Waits until everything queued on `queue` so far has run.
bool drain(const platform::QueuePtr& queue);

class SecurityGatewayTest : public ::testing::Test {
 protected:
  SecurityGatewayTest();
  ~SecurityGatewayTest() override;

  // Queues one token task through ASSSecureSdk and waits for its callback; none when it
  // did not come.
  std::optional<ASSTokenResult> runTokenTask(const platform::Value& parameters = {{"tid", ""}, {"userid", ""}});
  std::vector<sim::GatewayCall> reports() const;

  corvtest::TestProcess app;
  sim::GatewaySim gateway;
};

}  // namespace sectest
