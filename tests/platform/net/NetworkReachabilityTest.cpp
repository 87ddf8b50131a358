/*
 * Drives the device's connection state through the shared Reachability object and checks what
 * NetworkReachability watchers report, both in the notifications they post and when they are asked
 * directly. The fixture listens on the default notification center and records what arrives, so a
 * test sets a state, then compares the recorded names, senders and statuses. That state and the
 * center are shared across the process, so each test sets the state it depends on before it starts
 * a notifier or reads a status.
 */
#include "platform/net/NetworkReachability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

// Keeps the parts of a notification that the checks need after its callback has returned. The
// sender is only compared by address, never dereferenced.
struct Posted {
  std::string name;
  const void* sender;
  int status;
};

class NetworkReachabilityTest : public ::testing::Test {
 protected:
  NetworkReachabilityTest() {
    token_ = NotificationCenter::defaultCenter().addObserver("", [this](const Notification& n) {
      // The shared object's own change notification is dropped here, so the expected lists hold
      // only names passed to startNotifier.
      if (n.name != kReachabilityChangedNotification)
        posted.push_back(Posted{n.name, n.sender, static_cast<int>(n.userInfo["status"].intValue())});
    });
  }
  // The callback captures this, so it must be unregistered before posted is destroyed; members go
  // only after this body has run.
  ~NetworkReachabilityTest() override { NotificationCenter::defaultCenter().removeObserver(token_); }

  // The device's state as a test sets it.
  void set(NetworkStatus status) { Reachability::shared().setStatus(status); }
  // Keeps posting order, so comparing the result checks sequence and repeats as well as content.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& p : posted) out.push_back(p.name);
    return out;
  }

  corvtest::TestProcess app;
  std::vector<Posted> posted;

 private:
  NotificationCenter::Token token_ = 0;
};

TEST_F(NetworkReachabilityTest, InternetAndHostPostTheirOwnNamesWhileTheirNotifiersRun) {
  auto internet = NetworkReachability::reachabilityForInternetConnection();
  auto host = NetworkReachability::reachabilityWithHostName("api.example.test");
  ASSERT_TRUE(internet && host);
  EXPECT_EQ(internet->hostName(), "");
  EXPECT_EQ(host->hostName(), "api.example.test");
  EXPECT_EQ(NetworkReachability::reachabilityWithHostName(""), nullptr);

  set(NetworkStatus::NotReachable);
  EXPECT_TRUE(posted.empty()) << "no notifier runs yet";

  EXPECT_TRUE(internet->startNotifier("InternetChanged"));
  EXPECT_TRUE(host->startNotifier("HostChanged"));
  // The second start returns true but its name is ignored: the next change must give one
  // "HostChanged" and no "HostChangedAgain".
  EXPECT_TRUE(host->startNotifier("HostChangedAgain")) << "already running: keeps its name, posts once";
  EXPECT_TRUE(posted.empty()) << "starting posts nothing";

  set(NetworkStatus::ReachableViaWiFi);
  // NotReachable to Wi-Fi is a change for both watchers, and the posts are expected in the order
  // the notifiers were started.
  ASSERT_EQ(names(), (std::vector<std::string>{"InternetChanged", "HostChanged"}));
  EXPECT_EQ(posted[0].sender, internet.get());
  EXPECT_EQ(posted[1].sender, host.get());
  EXPECT_EQ(posted[1].status, static_cast<int>(NetworkStatus::ReachableViaWiFi));
  EXPECT_EQ(host->currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi);

  posted.clear();
  set(NetworkStatus::ReachableViaWiFi);
  EXPECT_TRUE(posted.empty()) << "no change, no notification";

  internet->stopNotifier();
  EXPECT_FALSE(internet->isNotifying());
  set(NetworkStatus::ReachableViaWWAN);
  EXPECT_EQ(names(), std::vector<std::string>{"HostChanged"});
  EXPECT_EQ(internet->currentReachabilityStatus(), NetworkStatus::ReachableViaWWAN) << "a stopped watcher still reads";

  posted.clear();
  // The host notifier is still running here, so destroying the watcher must be enough to end its
  // posts, without a stopNotifier call.
  host.reset();
  // Unlike a start while running, a start after a stop takes the new name.
  EXPECT_TRUE(internet->startNotifier("InternetAgain"));
  set(NetworkStatus::NotReachable);
  EXPECT_EQ(names(), std::vector<std::string>{"InternetAgain"}) << "a destroyed watcher posts nothing";
}

// As the aggregation SDK does: the first reachable notification stops the notifier that sent it.
TEST_F(NetworkReachabilityTest, ANotifierStopsFromInsideItsOwnNotification) {
  set(NetworkStatus::NotReachable);
  auto internet = NetworkReachability::reachabilityForInternetConnection();
  int seen = 0;
  auto token = NotificationCenter::defaultCenter().addObserver("NetChanged", [&](const Notification&) {
    ++seen;
    // This runs while the watcher's own post is still being delivered, so stopping has to work in
    // the middle of a delivery.
    internet->stopNotifier();
  });
  internet->startNotifier("NetChanged");
  set(NetworkStatus::ReachableViaWiFi);
  set(NetworkStatus::NotReachable);
  // The lambda holds references to seen and internet, so it must be removed before they go out of
  // scope.
  NotificationCenter::defaultCenter().removeObserver(token);
  // Two changes follow the start. Wi-Fi raises seen to 1 and stops the notifier, so the drop to
  // NotReachable adds nothing; a failed stop would give 2.
  EXPECT_EQ(seen, 1);
  EXPECT_FALSE(internet->isNotifying());
}

TEST_F(NetworkReachabilityTest, StatusFollowsTheConnectionFlags) {
  struct Case {
    const char* what;
    NetworkStatus device;
    std::uint32_t extraFlags;
    NetworkStatus expected;
    bool connectionRequired;
  };
  // A required connection alone turns Wi-Fi into NotReachable; adding on-demand or on-traffic
  // makes it reachable again, and adding intervention to on-demand undoes that. Cellular stays
  // ReachableViaWWAN even with the required flag. connectionRequired follows that flag alone, so
  // it can be true while the status is reachable.
  const Case cases[] = {
      {"off", NetworkStatus::NotReachable, 0, NetworkStatus::NotReachable, false},
      {"Wi-Fi", NetworkStatus::ReachableViaWiFi, 0, NetworkStatus::ReachableViaWiFi, false},
      {"cellular", NetworkStatus::ReachableViaWWAN, 0, NetworkStatus::ReachableViaWWAN, false},
      {"Wi-Fi needing a connection", NetworkStatus::ReachableViaWiFi, kReachabilityConnectionRequired,
       NetworkStatus::NotReachable, true},
      {"connection on demand", NetworkStatus::ReachableViaWiFi,
       kReachabilityConnectionRequired | kReachabilityConnectionOnDemand, NetworkStatus::ReachableViaWiFi, true},
      {"connection on traffic", NetworkStatus::ReachableViaWiFi,
       kReachabilityConnectionRequired | kReachabilityConnectionOnTraffic, NetworkStatus::ReachableViaWiFi, true},
      {"on demand but the user must act", NetworkStatus::ReachableViaWiFi,
       kReachabilityConnectionRequired | kReachabilityConnectionOnDemand | kReachabilityInterventionRequired,
       NetworkStatus::NotReachable, true},
      {"cellular needing a connection", NetworkStatus::ReachableViaWWAN, kReachabilityConnectionRequired,
       NetworkStatus::ReachableViaWWAN, true},
  };
  auto internet = NetworkReachability::reachabilityForInternetConnection();
  auto host = NetworkReachability::reachabilityWithHostName("api.example.test");
  for (const Case& c : cases) {
    Reachability::shared().setState({c.device, RadioAccessTechnology::None, c.extraFlags});
    // Both watchers were created before the first state was set and no notifier runs, so each read
    // must reflect the current state, not one remembered from creation.
    for (const auto* watcher : {internet.get(), host.get()}) {
      EXPECT_EQ(watcher->currentReachabilityStatus(), c.expected) << c.what << " " << watcher->hostName();
      EXPECT_EQ(watcher->connectionRequired(), c.connectionRequired) << c.what << " " << watcher->hostName();
    }
  }
}

}  // namespace
