/*
 * Checks how the network watcher decides that the network has been reached and starts
 * initialisation exactly once. A counting handler replaces the real init step, and the tests
 * change the simulated reachability and drain the main loop to deliver each change. One test
 * starts online and one offline, since the first begins init at once and the second waits for a
 * change. In both, the reached flag stays set when the network later goes away.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "aggregation/core/TMNetWorkUtil.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/Reachability.h"
#include "tests/support/TestProcess.h"

using aggregation::TMNetWorkUtil;
using platform::NetworkStatus;

namespace {

class TMNetWorkUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler captures this fixture, so TearDown must put the previous one back before the
    // fixture is destroyed.
    previous_ = TMNetWorkUtil::setBeginInitHandler([this] {
      EXPECT_TRUE(platform::isMainThread());
      ++inits;
    });
  }
  void TearDown() override { TMNetWorkUtil::setBeginInitHandler(std::move(previous_)); }

  void setStatus(NetworkStatus status) {
    platform::Reachability::shared().setStatus(status);
    // Changes are delivered through the main loop; without draining it, the checks after a call
    // could still see the old state.
    platform::mainLoop().pumpUntilIdle();
  }

  int inits = 0;

 private:
  std::function<void()> previous_;
};

TEST_F(TMNetWorkUtilTest, AReachableStartBeginsInitOnceAndStays) {
  corvtest::TestProcess app;
  platform::LogCapture capture;
  platform::mainLoop().pumpUntilIdle();
  auto& util = TMNetWorkUtil::sharedInstance();
  EXPECT_TRUE(util.networkAvialable());
  EXPECT_EQ(util.networkType(), 2);
  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(capture.contains("nethaswork"));

  // Later changes neither clear the flag nor start init again.
  setStatus(NetworkStatus::NotReachable);
  EXPECT_TRUE(util.networkAvialable());
  // The type follows the current status although the flag does not: 0 without network, 1 for
  // mobile. TMDevice numbers its netType differently and reports mobile as "2".
  EXPECT_EQ(util.networkType(), 0);
  setStatus(NetworkStatus::ReachableViaWWAN);
  EXPECT_EQ(util.networkType(), 1);
  EXPECT_EQ(inits, 1);
}

TEST_F(TMNetWorkUtilTest, AStartWithoutNetworkWaitsForTheFirstReachableChange) {
  corvtest::TestProcess app;
  auto plist = platform::PropertyList::write(platform::Value{{"tessel.reachability", "api.tessel.example"}},
                                             platform::PropertyListFormat::XML);
  ASSERT_TRUE(plist);
  // The host to watch is read from this list in the bundle, so the file must be in place before
  // the shared instance is created.
  std::ofstream(app.bundleDir() / "servers.plist", std::ios::binary)
      .write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
  platform::Reachability::shared().setStatus(NetworkStatus::NotReachable);
  platform::LogCapture capture;
  platform::mainLoop().pumpUntilIdle();
  auto& util = TMNetWorkUtil::sharedInstance();
  EXPECT_FALSE(util.networkAvialable());
  EXPECT_TRUE(capture.contains("nethasnotwork"));
  EXPECT_EQ(util.getNetworkType(), "当前无网络连接");
  ASSERT_NE(util.hostReachability(), nullptr);
  EXPECT_EQ(util.hostReachability()->hostName(), "api.tessel.example");
  // The host has a flag of its own, which turns true along with the general one once the network
  // is reachable.
  EXPECT_FALSE(util.qelbarvixHostAvailable());
  EXPECT_EQ(inits, 0);

  // Both watchers notify; the first sets the flag and starts init, once.
  setStatus(NetworkStatus::ReachableViaWiFi);
  EXPECT_TRUE(util.networkAvialable());
  EXPECT_TRUE(util.qelbarvixHostAvailable());
  EXPECT_TRUE(capture.contains("nethasworkformnotify"));
  EXPECT_EQ(inits, 1);
  // The internet watcher stops after the first reachable change, so the later drop and return
  // cannot start init through it again.
  EXPECT_FALSE(util.internetReachability()->isNotifying());
  setStatus(NetworkStatus::NotReachable);
  setStatus(NetworkStatus::ReachableViaWWAN);
  EXPECT_TRUE(util.networkAvialable());
  EXPECT_EQ(inits, 1);

  // Another sender of the notification is no watcher of ours.
  util.setHasNetwork(false);
  // The flag was just cleared, so only the check of the sender keeps this post from starting init
  // a second time.
  platform::NotificationCenter::defaultCenter().post(TMNetWorkUtil::kReachabilityChangedNotification, &util);
  EXPECT_EQ(inits, 1);
}

}  // namespace
