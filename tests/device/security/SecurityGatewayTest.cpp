/*
 * Connects the security module to a simulated gateway and turns its asynchronous token task into a
 * call that a test can wait on. The gateway has to start first, because its URL goes into the
 * servers.plist that the app reads. Waiting is done by running the main loop, for at most 60
 * seconds.
 */
#include "SecurityGatewayTest.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>

#include "device/VAZezUzedivarIRE/Sources/ASSSecureSdk.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/PropertyList.h"

using namespace device;

namespace sectest {

void writeServers(const corvtest::TestProcess& app, const platform::Value& servers) {
  auto plist = platform::PropertyList::write(servers, platform::PropertyListFormat::XML);
  std::ofstream(app.bundleDir() / "servers.plist", std::ios::binary)
      .write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
}

platform::TimePoint localTime(int year, unsigned month, unsigned day, int hour, int minute, int second) {
  namespace chrono = std::chrono;
  // The fields are first read as if they were UTC, then the zone's offset is taken off: at 28800
  // seconds east, 12:00 local becomes 04:00 UTC.
  chrono::sys_seconds local = chrono::sys_days{chrono::year{year} / month / day} + chrono::hours(hour) +
                              chrono::minutes(minute) + chrono::seconds(second);
  return local - chrono::seconds(platform::DeviceInfo::current().timeZone().secondsFromGMT);
}

void setNow(platform::TimePoint t) { platform::Dispatch::current().virtualClock()->setNow(t); }

bool drain(const platform::QueuePtr& queue) {
  // The flag is shared with the queued block, which may still run after the wait has timed out and
  // this function has returned.
  auto done = std::make_shared<std::atomic<bool>>(false);
  queue->async([done] { *done = true; });
  return platform::mainLoop().runUntil([&] { return done->load(); }, platform::seconds(60));
}

SecurityGatewayTest::SecurityGatewayTest() {
  EXPECT_TRUE(gateway.start());
  writeServers(app, platform::Value{{"gateway.mgw", gateway.gatewayURL()}});
}

SecurityGatewayTest::~SecurityGatewayTest() { gateway.stop(); }

std::optional<ASSTokenResult> SecurityGatewayTest::runTokenTask(const platform::Value& parameters) {
  // Shared for the same reason: a late callback must find it alive. The mutex is needed because
  // the callback runs on the task queue while the waiting side reads.
  struct Outcome {
    std::mutex mutex;
    std::optional<ASSTokenResult> result;
    bool onTaskQueue = false;
  };
  auto outcome = std::make_shared<Outcome>();
  ASSSecureSdk::initToken(0, parameters, [outcome](const ASSTokenResult& result) {
    std::lock_guard<std::mutex> lock(outcome->mutex);
    outcome->result = result;
    // Only the callback itself can tell which queue it is on, so the answer is noted here and
    // checked after the wait.
    outcome->onTaskQueue = ASSSecurityManager::sharedInstance().asyncTaskQueue()->isCurrent();
  });
  platform::mainLoop().runUntil(
      [&] {
        std::lock_guard<std::mutex> lock(outcome->mutex);
        return outcome->result.has_value();
      },
      platform::seconds(60));
  std::lock_guard<std::mutex> lock(outcome->mutex);
  if (outcome->result) {
    EXPECT_TRUE(outcome->onTaskQueue) << "the callback runs on the module's task queue";
  }
  return outcome->result;
}

std::vector<sim::GatewayCall> SecurityGatewayTest::reports() const {
  return gateway.calls(sim::SecurityService::kReport);
}

}  // namespace sectest
