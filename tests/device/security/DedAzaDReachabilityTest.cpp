/*
 * Sets one shared network state and compares two readers of it: the module's reachability object,
 * which is polled for a number, and the platform's host watcher, which posts a notification.
 * Polling from inside the notification's handler shows what a listener would read at the moment of
 * the change.
 */
#include "device/VAZezUzedivarIRE/Sources/deviceInfoSrc/DedAzaDReachabilityMXXTIY.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/device/DeviceInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/NetworkReachability.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace {

// The module's own reading and the platform's watchers follow the one state a test sets:
// whenever a watcher announces a change, the module already reads it.
TEST(DedAzaDReachabilityMXXTIY, ReadsTheStateThePlatformsWatchersAnnounce) {
  corvtest::TestProcess app;
  platform::DeviceInfo::current().update([](platform::DeviceProfile& p) {
    p.systemVersion = "17.2";
    p.carrier = platform::CarrierFacts{};
    p.carrier->radioAccessTechnology = "CTRadioAccessTechnologyLTE";
  });
  auto& source = platform::Reachability::shared();
  source.setStatus(platform::NetworkStatus::NotReachable);

  auto module = DedAzaDReachabilityMXXTIY::reachabilityWithHostName("gw.example.com");
  ASSERT_TRUE(module);
  EXPECT_EQ(module->hostName(), "gw.example.com");
  EXPECT_EQ(DedAzaDReachabilityMXXTIY::reachabilityWithHostName(""), nullptr);
  EXPECT_EQ(module->currentReachabilityStatus(), 0);

  auto watcher = platform::NetworkReachability::reachabilityWithHostName("gw.example.com");
  watcher->startNotifier("GatewayReachabilityChanged");
  std::vector<int> seen;
  auto& center = platform::NotificationCenter::defaultCenter();
  // If the state were updated only after the announcement, the handler would record the previous
  // values, 0, 1, 3 instead of 1, 3, 0.
  auto token = center.addObserver("GatewayReachabilityChanged",
                                  [&](const platform::Notification&) { seen.push_back(module->currentReachabilityStatus()); });
  source.setStatus(platform::NetworkStatus::ReachableViaWiFi);
  source.setStatus(platform::NetworkStatus::ReachableViaWWAN, platform::RadioAccessTechnology::LTE);
  source.setStatus(platform::NetworkStatus::NotReachable);
  // The handler captures `seen` and `module` by reference, so it is removed before they go out of
  // scope.
  center.removeObserver(token);

  EXPECT_EQ(seen, (std::vector<int>{1, 3, 0}));
}

}  // namespace
