// The sample game page in the real web engine, from the application's launch: the
// page's own script posts its role events and its order through the message handlers,
// and the role reports and the order reach the servers. Runs under xvfb-run (see
// tests/CMakeLists.txt): the engine needs a display.
#include <gtest/gtest.h>

#include "app/CorvGameView.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/WebView.h"
#include "platform/webengine/WebKitEngine.h"
#include "tests/e2e/RoadFixture.h"

namespace {

using platform::Value;

class GamePageInEngineTest : public e2etest::RoadFixture {
 public:
  void SetUp() override {
    RoadFixture::SetUp();
    ASSERT_TRUE(platform::WebKitEngine::install()) << "no display: run under xvfb-run";
  }
  void TearDown() override {
    RoadFixture::TearDown();
    platform::WebKitEngine::uninstall();
  }
  // The page runs in real time beside the process's dispatch: wait for what it does.
  static bool until(const std::function<bool()>& done) {
    return platform::mainLoop().runUntil(done, platform::seconds(60));
  }
};

TEST_F(GamePageInEngineTest, ThePagesOwnScriptReportsTheRoleAndPlacesTheOrder) {
  // The page places an order as soon as it has entered the game.
  world.publisher().setAutoPay(true);
  launch();
  ASSERT_NO_FATAL_FAILURE(logIn());
  ASSERT_TRUE(waitFor([&] { return gameShown(); })) << driver.describe();
  EXPECT_EQ(root().gameView->gameView->URL().rfind(world.publisher().gameUrl(), 0), 0u);

  // Created on the first visit, then entered: both reach the reporting gateway and the channel.
  ASSERT_TRUE(until([&] { return world.aggregation().roleReports().size() >= 2; }));
  auto reports = world.aggregation().roleReports();
  EXPECT_EQ(reports[0].uid, "xh4001");
  EXPECT_EQ(reports[0].roleId, "rxh4001");
  EXPECT_EQ(reports[0].roleName, "Hero_xh4001");
  EXPECT_EQ(reports[0].serverName, "S1 Dawn");
  ASSERT_TRUE(until([&] { return world.channel().roleReports().size() >= 2; }));
  EXPECT_EQ(world.channel().roleReports()[0].roleId, "rxh4001");

  // The order: the publisher's, then the aggregation server's, then the channel's pay screen.
  ASSERT_TRUE(until([&] { return world.aggregation().orders().size() == 1; }));
  auto publisherOrders = world.publisher().orders();
  ASSERT_EQ(publisherOrders.size(), 1u);
  EXPECT_EQ(publisherOrders[0].params["amount"], Value("6"));
  EXPECT_EQ(publisherOrders[0].params["wareid"], Value("gems60"));
  EXPECT_EQ(publisherOrders[0].params["roleid"], Value("rxh4001"));
  auto order = world.aggregation().orders()[0];
  EXPECT_EQ(order.uid, "xh4001");
  EXPECT_EQ(order.goodsId, "gems60");
  EXPECT_EQ(order.goodsName, "60 gems");
  EXPECT_DOUBLE_EQ(order.amount, 6);
  ASSERT_TRUE(waitFor([&] { return driver.exists(platform::Query::identifier("payBtn")); })) << driver.describe();
}

}  // namespace
