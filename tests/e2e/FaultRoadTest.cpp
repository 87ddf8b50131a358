// The roads where a server refuses or fails, each played from the application's launch:
// what the player and the game meet, what the servers saw, and the way back into the game.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "aggregation/core/SDKCooperater.h"
#include "platform/net/Reachability.h"
#include "sim/harness/RouteFault.h"
#include "tests/e2e/RoadFixture.h"

namespace {

using platform::Value;
using sim::AggregationSim;
using sim::PublisherSim;

struct FaultCase {
  const char* name;
  std::function<void(e2etest::RoadFixture&)> play;
};

// The row's name, so that the test's name stays the same from one build to the next.
void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.name; }

class FaultRoadTest : public e2etest::RoadFixture, public ::testing::WithParamInterface<FaultCase> {};

int lastLoginError(const e2etest::RoadFixture& t) {
  auto logins = t.heardAs(aggregation::kTesselTPLoginNotification);
  return logins.empty() ? 1 : static_cast<int>(logins.back()["error"].integerValue());
}

const FaultCase kCases[] = {
    {"VerificationRefusedForTheWholeChannelEndsTheGame",
     [](e2etest::RoadFixture& t) {
       t.world.aggregation().refuse(AggregationSim::kCheckLoginPath, 30001, "该渠道暂停登录，请稍后再试");
       t.launch();
       ASSERT_NO_FATAL_FAILURE(t.logIn());
       ASSERT_TRUE(t.waitFor([&] { return t.driver.exists("该渠道暂停登录，请稍后再试"); })) << t.driver.describe();
       EXPECT_EQ(lastLoginError(t), -3);
       EXPECT_TRUE(t.world.aggregation().logins().empty());
       EXPECT_TRUE(t.world.publisher().calls(PublisherSim::kLoginPath).empty());
       EXPECT_TRUE(t.game->loads.empty());
       EXPECT_TRUE(t.world.channel().logouts().empty()) << "the channel login stays";
       // The refusal is final: no login comes to cover the alert, and nothing more is asked.
       t.pass(10);
       EXPECT_FALSE(t.loginWindowOpen()) << t.driver.describe();
       EXPECT_TRUE(t.driver.exists("该渠道暂停登录，请稍后再试"));
       EXPECT_EQ(t.world.aggregation().calls(AggregationSim::kCheckLoginPath).size(), 1u);
       t.driver.tap("确定");
       t.driver.settle();
       EXPECT_EQ(t.exitStatus, 0) << "the alert's only button ends the game";
     }},
    {"VerificationRefusedForThePlayerLogsTheChannelOutAndThePlayerInAgain",
     [](e2etest::RoadFixture& t) {
       t.world.aggregation().refuse(AggregationSim::kCheckLoginPath, 1001, "登录已失效");
       t.launch();
       ASSERT_NO_FATAL_FAILURE(t.logIn());
       ASSERT_TRUE(t.waitFor([&] { return !t.world.channel().logouts().empty(); })) << t.driver.describe();
       EXPECT_EQ(lastLoginError(t), -3);
       ASSERT_NO_FATAL_FAILURE(t.expectTheLoginWindowWaiting());
       EXPECT_TRUE(t.world.publisher().calls(PublisherSim::kLoginPath).empty());
       ASSERT_NO_FATAL_FAILURE(t.logInToTheGame());
       EXPECT_EQ(t.world.aggregation().calls(AggregationSim::kCheckLoginPath).size(), 2u);
       EXPECT_EQ(t.world.aggregation().logins().size(), 1u);
       EXPECT_EQ(t.world.publisher().calls(PublisherSim::kLoginPath).size(), 1u);
     }},
    {"AnOrderRefusedIsShownAndTheNextOnePays",
     [](e2etest::RoadFixture& t) {
       t.launch();
       ASSERT_NO_FATAL_FAILURE(t.logInToTheGame());
       t.world.aggregation().refuse(AggregationSim::kOrderPath, 1000, "该商品暂停购买");
       t.payOnPage();
       ASSERT_TRUE(t.waitFor([&] { return t.driver.exists("该商品暂停购买"); })) << t.driver.describe();
       EXPECT_FALSE(t.driver.exists(platform::Query::identifier("payBtn"))) << "no pay screen";
       EXPECT_EQ(t.world.publisher().orders().size(), 1u);
       EXPECT_TRUE(t.world.aggregation().orders().empty());
       EXPECT_EQ(t.world.aggregation().calls(AggregationSim::kOrderPath).size(), 1u);
       t.driver.settle();
       t.driver.tap("确定");
       t.driver.settle();
       EXPECT_FALSE(t.driver.exists("该商品暂停购买")) << t.driver.describe();
       EXPECT_FALSE(t.exitStatus);
       EXPECT_TRUE(t.gameShown());
       t.pass(3);
       ASSERT_NO_FATAL_FAILURE(t.openPayScreen());
       EXPECT_EQ(t.world.aggregation().orders().size(), 1u);
     }},
    {"APublisherLoginThatFailsIsTriedAgainThreeSecondsLater",
     [](e2etest::RoadFixture& t) {
       sim::RouteFault fault = sim::RouteFault::withStatus(502, "<html>bad gateway</html>");
       fault.times = 1;
       t.world.publisher().fault(PublisherSim::kLoginPath, fault);
       t.launch();
       ASSERT_NO_FATAL_FAILURE(t.logIn());
       auto publisherLogins = [&] { return t.world.publisher().requests(PublisherSim::kLoginPath).size(); };
       ASSERT_TRUE(t.waitFor([&] { return publisherLogins() == 1; }));
       const double failedAt = t.now();
       ASSERT_TRUE(t.waitFor([&] { return !t.loginWindowOpen(); }, 2)) << "the window closes after the pick";
       // The loop's next login opens the channel's window again, and the player logs in.
       ASSERT_TRUE(t.waitFor([&] { return t.loginWindowOpen(); }, 10)) << t.driver.describe();
       EXPECT_DOUBLE_EQ(t.now() - failedAt, 3);
       EXPECT_FALSE(t.gameShown());
       // The channel remembers the player: its window logs in by itself and offers the sub-accounts.
       ASSERT_NO_FATAL_FAILURE(t.pick(sim::SimWorld::kFirstSub));
       ASSERT_TRUE(t.waitFor([&] { return t.gameShown(); })) << t.driver.describe();
       EXPECT_EQ(publisherLogins(), 2u);
       EXPECT_EQ(t.world.publisher().calls(PublisherSim::kLoginPath).size(), 1u) << "the fault answered the first";
       EXPECT_EQ(t.world.aggregation().logins().size(), 2u);
       EXPECT_EQ(t.game->loads.size(), 1u);
     }},
    {"AHangingApiServerIsLeftAfterSixSeconds",
     [](e2etest::RoadFixture& t) {
       t.world.aggregation().faultApi(0, sim::RouteFault::hanging());
       t.launch();
       auto inits = [&](std::size_t server) {
         return t.world.aggregation().apiServer(server).requests(AggregationSim::kInitPath).size();
       };
       ASSERT_TRUE(t.waitFor([&] { return inits(0) == 1; }));
       const double sentAt = t.now();
       ASSERT_TRUE(t.waitFor([&] { return inits(1) == 1; }, 10));
       EXPECT_DOUBLE_EQ(t.now() - sentAt, 6);
       ASSERT_NO_FATAL_FAILURE(t.logInToTheGame());
       for (const auto& call : t.world.aggregation().calls(AggregationSim::kCheckLoginPath))
         EXPECT_EQ(call.server, 1u) << "the answering server is kept";
       EXPECT_EQ(inits(0), 1u);
       EXPECT_EQ(t.world.aggregation().logins().size(), 1u);
     }},
    {"StartingWithNoNetworkWaitsForItThenInits",
     [](e2etest::RoadFixture& t) {
       platform::Reachability::shared().setStatus(platform::NetworkStatus::NotReachable);
       t.launch();
       t.pass(30);
       EXPECT_TRUE(t.world.aggregation().calls().empty());
       EXPECT_TRUE(t.heardAs(aggregation::kTesselTPInitDidFinishedNotification).empty());
       EXPECT_FALSE(t.loginWindowOpen());
       platform::Reachability::shared().setStatus(platform::NetworkStatus::ReachableViaWiFi);
       ASSERT_TRUE(t.waitFor([&] { return t.loginWindowOpen(); })) << t.driver.describe();
       EXPECT_EQ(t.world.aggregation().calls(AggregationSim::kInitPath).size(), 1u);
       ASSERT_NO_FATAL_FAILURE(t.logInToTheGame());
     }},
    {"EveryApiServerDownLetsThePlayerInWithTheLocalToken",
     [](e2etest::RoadFixture& t) {
       t.world.aggregation().faultEveryApi(sim::RouteFault::dropped());
       t.launch();
       ASSERT_TRUE(t.waitFor([&] { return t.loginWindowOpen(); })) << t.driver.describe();
       for (std::size_t server = 0; server < t.world.aggregation().apiServerCount(); ++server)
         EXPECT_EQ(t.world.aggregation().apiServer(server).requests(AggregationSim::kInitPath).size(), 1u) << server;
       ASSERT_NO_FATAL_FAILURE(t.logInToTheGame());
       EXPECT_TRUE(t.world.aggregation().logins().empty()) << "no server verified it";
       for (std::size_t server = 0; server < t.world.aggregation().apiServerCount(); ++server)
         EXPECT_EQ(t.world.aggregation().apiServer(server).requests(AggregationSim::kCheckLoginPath).size(), 1u)
             << server;
       auto publisherLogins = t.world.publisher().calls(PublisherSim::kLoginPath);
       ASSERT_EQ(publisherLogins.size(), 1u);
       EXPECT_EQ(publisherLogins[0].params["uid"], Value("xh4001"));
       EXPECT_EQ(publisherLogins[0].params["token"].stringValue().rfind("60117|||977|||", 0), 0u)
           << publisherLogins[0].params["token"].description();
     }},
};

TEST_P(FaultRoadTest, Road) { GetParam().play(*this); }

INSTANTIATE_TEST_SUITE_P(Faults, FaultRoadTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
