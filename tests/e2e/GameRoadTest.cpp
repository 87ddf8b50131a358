// Whole roads of the game client from the application's launch against every simulator:
// what the game heard and what each server saw.
#include <gtest/gtest.h>

#include "aggregation/core/SDKCooperater.h"
#include "app/CorvGameView.h"
#include "app/CorvSuperSDK.h"
#include "channel/center/WCSuTabBarVC.h"
#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/ui/WebView.h"
#include "sim/wallet/WalletApp.h"
#include "tests/e2e/RoadFixture.h"

namespace {

using platform::Value;
using sim::SimWorld;

using GameRoadTest = e2etest::RoadFixture;

TEST_F(GameRoadTest, APlayerLogsInPlaysPaysTwiceAndLogsOutTwiceLoggingInAgainEachTime) {
  launch();
  // Init: the server list, init and the channel's start, then the login window.
  ASSERT_TRUE(waitFor([&] { return loginWindowOpen(); })) << driver.describe();
  EXPECT_EQ(world.aggregation().calls(sim::AggregationSim::kInitPath).size(), 1u);
  ASSERT_EQ(heardAs(aggregation::kTesselTPInitDidFinishedNotification).size(), 1u);
  EXPECT_EQ(heardAs(aggregation::kTesselTPInitDidFinishedNotification)[0]["error"], Value(0));

  // Password login, the real-name form, the notice, the first sub-account.
  ASSERT_NO_FATAL_FAILURE(logInToTheGame());
  auto account = world.channel().account(SimWorld::kPlayer);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->realName, "张三");
  auto logins = world.aggregation().logins();
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].uid, "xh4001");
  EXPECT_EQ(logins[0].productCode, sim::AggregationSeed::kDefaultProductCode);
  auto publisherLogins = world.publisher().calls(sim::PublisherSim::kLoginPath);
  ASSERT_EQ(publisherLogins.size(), 1u);
  EXPECT_EQ(publisherLogins[0].params["uid"], Value("xh4001"));
  EXPECT_EQ(publisherLogins[0].params["token"], Value(logins[0].userToken));
  ASSERT_EQ(game->loads.size(), 1u);
  EXPECT_EQ(page()->uid(), "xh4001");

  // The page created a role and entered the game: both reach the reporting gateway and the channel.
  auto events = game->postsTo(app::CorvGameView::kEventMessage);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["eventName"], Value("createRole"));
  auto reports = world.aggregation().roleReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].uid, "xh4001");
  EXPECT_EQ(reports[0].roleId, "rxh4001");
  EXPECT_EQ(reports[0].roleName, "Hero_xh4001");
  EXPECT_EQ(reports[0].serverName, "S1 Dawn");
  auto channelReports = world.channel().roleReports();
  ASSERT_EQ(channelReports.size(), 2u);
  EXPECT_EQ(channelReports[0].roleId, "rxh4001");
  EXPECT_EQ(channelReports[0].subUserName, "xh4001");

  // An order paid with platform coins: publisher order, aggregation order, the pay screen.
  const std::string before = coins();
  ASSERT_NO_FATAL_FAILURE(openPayScreen());
  auto publisherOrders = world.publisher().orders();
  ASSERT_EQ(publisherOrders.size(), 1u);
  EXPECT_EQ(publisherOrders[0].params["amount"], Value("6"));
  EXPECT_EQ(publisherOrders[0].params["wareid"], Value("gems60"));
  EXPECT_EQ(publisherOrders[0].params["roleid"], Value("rxh4001"));
  auto orders = world.aggregation().orders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].uid, "xh4001");
  EXPECT_EQ(orders[0].goodsId, "gems60");
  EXPECT_DOUBLE_EQ(orders[0].amount, 6);
  driver.tap(driver.findById("payBtn"));
  ASSERT_TRUE(waitFor([&] { return !heardAs(aggregation::kTesselTPNotiRecharge).empty(); })) << driver.describe();
  EXPECT_EQ(heardAs(aggregation::kTesselTPNotiRecharge)[0]["error"], Value(0));
  EXPECT_EQ(heardAs(aggregation::kTesselTPNotiRecharge)[0]["orderId"], Value(orders[0].orderId));
  EXPECT_EQ(orders[0].cpOrderId, "Gxh4001-1") << "the page's own order id";
  EXPECT_EQ(before, "100");
  EXPECT_EQ(coins(), "46") << "6 yuan at the 0.9 discount, ten coins a yuan";

  // An order paid in the wallet app.
  pass(3);  // the payment SDK takes a new order two seconds after the last
  sim::WalletApp wallet(platform::Process::current());
  wallet.setScript({.outcome = sim::WalletApp::Outcome::Paid});
  ASSERT_NO_FATAL_FAILURE(openPayScreen());
  driver.tap(SimWorld::kWalletWay);
  driver.settle();
  driver.tap(driver.findById("payBtn"));
  ASSERT_TRUE(waitFor([&] { return driver.exists("返回游戏"); })) << driver.describe();
  ASSERT_EQ(wallet.launches().size(), 1u);
  EXPECT_EQ(wallet.launches()[0].fromAppUrlScheme, "VorlixOrviPayScheme" + world.gameId());
  driver.tap("返回游戏");
  ASSERT_TRUE(waitFor([&] { return heardAs(aggregation::kTesselTPNotiRecharge).size() == 2; })) << driver.describe();
  EXPECT_EQ(heardAs(aggregation::kTesselTPNotiRecharge)[1]["error"], Value(0));
  EXPECT_EQ(world.aggregation().orders().size(), 2u);
  EXPECT_EQ(world.publisher().orders().size(), 2u);
  EXPECT_EQ(game->postsTo(app::CorvGameView::kPayMessage).size(), 2u);

  // The game's code logs out through the facade; the login window opens and waits.
  app::CorvSuperSDK::shareCorvSuperSDK().logout();
  ASSERT_NO_FATAL_FAILURE(expectTheLoginWindowWaiting());
  EXPECT_EQ(heardAs(aggregation::kTesselTPLogoutNotification).size(), 1u);
  EXPECT_EQ(world.channel().logouts().size(), 1u);
  ASSERT_NO_FATAL_FAILURE(logInToTheGame(SimWorld::kSecondSub));
  EXPECT_EQ(page()->uid(), "xh4002");
  EXPECT_EQ(world.aggregation().logins().back().uid, "xh4002");

  // The user center: its logout, and the login window again.
  driver.tap(driver.findById("CXRHelperBtn"));
  driver.settle();
  ASSERT_TRUE(driver.exists(channel::WCSuLogoutStarter::kLogoutTitle)) << driver.describe();
  driver.tap(channel::WCSuLogoutStarter::kLogoutTitle);
  driver.settle();
  ASSERT_NO_FATAL_FAILURE(expectTheLoginWindowWaiting());
  EXPECT_EQ(heardAs(aggregation::kTesselTPLogoutNotification).size(), 2u);
  ASSERT_NO_FATAL_FAILURE(logInToTheGame());
  EXPECT_EQ(page()->uid(), "xh4001");
  EXPECT_EQ(world.aggregation().logins().size(), 3u);
  EXPECT_EQ(game->loads.size(), 3u);
  EXPECT_EQ(world.aggregation().calls(sim::AggregationSim::kInitPath).size(), 1u) << "init once per launch";
}

}  // namespace

namespace {

// A page message whose body is no JSON object names no order and no role: it is logged
// and dropped, no server hears of it and the page gets nothing back. An empty object
// still goes on, every field "(null)".
TEST_F(GameRoadTest, APageMessageThatIsNoObjectReachesNoServerAndAnEmptyOneStillGoesOn) {
  launch();
  ASSERT_NO_FATAL_FAILURE(logInToTheGame());
  ASSERT_EQ(world.aggregation().roleReports().size(), 2u);
  ASSERT_EQ(world.channel().roleReports().size(), 2u);
  platform::WebView& web = *root().gameView->gameView;
  platform::LogCapture logs;
  for (const char* handler : {app::CorvGameView::kPayMessage, app::CorvGameView::kEventMessage})
    for (const char* body : {R"({"money":"6","eventName":"createRole")", R"([{"money":"6","eventName":"createRole"}])",
                             "6", R"("createRole")"})
      web.postScriptMessage(handler, Value(body));
  pass(10);
  int dropped = 0;
  for (const auto& line : logs.lines()) dropped += line.message.find("message dropped") != std::string::npos;
  EXPECT_EQ(dropped, 8);
  EXPECT_TRUE(world.publisher().calls(sim::PublisherSim::kOrderPath).empty());
  EXPECT_TRUE(world.aggregation().calls(sim::AggregationSim::kOrderPath).empty());
  EXPECT_EQ(world.aggregation().roleReports().size(), 2u);
  EXPECT_EQ(world.channel().roleReports().size(), 2u);
  EXPECT_FALSE(driver.exists(platform::Query::identifier("payBtn")));
  EXPECT_TRUE(web.evaluatedScripts().empty());

  web.postScriptMessage(app::CorvGameView::kEventMessage, Value("{}"));
  ASSERT_TRUE(waitFor([&] { return world.aggregation().roleReports().size() == 3; }));
  EXPECT_EQ(world.aggregation().roleReports().back().roleId, "(null)");
}

// The page a logged-out player leaves in the hidden game view speaks for no one: what it
// posts after the logout, also while the next player's login is on its way, creates no
// order and reports no role, for the next player least of all. The next page is heard.
TEST_F(GameRoadTest, ThePageOfALoggedOutPlayerPaysAndReportsNothing) {
  launch();
  ASSERT_NO_FATAL_FAILURE(logInToTheGame());
  const std::size_t reports = world.aggregation().roleReports().size();
  const std::size_t channelReports = world.channel().roleReports().size();
  auto oldPage = page();
  platform::WebView& web = *root().gameView->gameView;
  auto postFromOldPage = [&] {
    oldPage->pay(web);
    web.postScriptMessage(app::CorvGameView::kEventMessage,
                          Value(R"({"eventName":"levelUp","roleid":"rxh4001","rolelevel":2})"));
  };
  app::CorvSuperSDK::shareCorvSuperSDK().logout();
  ASSERT_NO_FATAL_FAILURE(expectTheLoginWindowWaiting());
  postFromOldPage();
  pass(5);

  // The next player's publisher login is held: they are verified, their page is not there yet.
  sim::RouteFault held = sim::RouteFault::heldUntilReleased();
  held.times = 1;
  world.publisher().fault(sim::PublisherSim::kLoginPath, held);
  ASSERT_NO_FATAL_FAILURE(logIn(SimWorld::kSecondSub));
  ASSERT_TRUE(waitFor([&] { return world.publisher().heldCount() == 1; }));
  postFromOldPage();
  pass(5);
  EXPECT_TRUE(world.publisher().calls(sim::PublisherSim::kOrderPath).empty());
  EXPECT_TRUE(world.aggregation().calls(sim::AggregationSim::kOrderPath).empty());
  EXPECT_EQ(world.aggregation().roleReports().size(), reports);
  EXPECT_EQ(world.channel().roleReports().size(), channelReports);
  EXPECT_FALSE(driver.exists(platform::Query::identifier("payBtn"))) << driver.describe();

  ASSERT_EQ(world.publisher().releaseHeld(), 1u);
  ASSERT_TRUE(waitFor([&] { return gameShown(); })) << driver.describe();
  EXPECT_EQ(page()->uid(), "xh4002");
  ASSERT_NO_FATAL_FAILURE(openPayScreen());
  ASSERT_EQ(world.aggregation().orders().size(), 1u);
  EXPECT_EQ(world.aggregation().orders()[0].uid, "xh4002");
  EXPECT_EQ(world.aggregation().orders()[0].role["game_role_id"], Value("rxh4002"));
}

// Each form, query and envelope on the way escapes its values once: the text the page
// gave arrives unchanged at every server.
TEST_F(GameRoadTest, ARoleNameWithFormCharactersArrivesUnchangedAtEveryServer) {
  const std::string name = "勇者 A&B=C+D%25?#";
  game->roleName = name;
  launch();
  ASSERT_NO_FATAL_FAILURE(logInToTheGame());
  auto reports = world.aggregation().roleReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].roleName, name);
  EXPECT_EQ(reports[0].params["gameRoleName"], Value(name));
  auto channelReports = world.channel().roleReports();
  ASSERT_EQ(channelReports.size(), 2u);
  EXPECT_EQ(channelReports[0].roleName, name);

  ASSERT_NO_FATAL_FAILURE(openPayScreen());
  auto publisherOrders = world.publisher().orders();
  ASSERT_EQ(publisherOrders.size(), 1u);
  EXPECT_EQ(publisherOrders[0].params["rolename"], Value(name));
  auto orders = world.aggregation().orders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].role["game_role_name"], Value(name)) << orders[0].role.description();
}

}  // namespace

namespace {

// The API servers with a certificate of their own authority, which the bundle names
// as trusted.
class TlsRoadTest : public e2etest::RoadFixture {
 public:
  TlsRoadTest() : RoadFixture({.tls = true}) {}
};

TEST_F(TlsRoadTest, TheGameStartsAgainstApiServersOfTheirOwnAuthority) {
  ASSERT_EQ(world.aggregation().apiBase(0).rfind("https://", 0), 0u);
  launch();
  ASSERT_NO_FATAL_FAILURE(logInToTheGame());
  auto inits = world.aggregation().calls(sim::AggregationSim::kInitPath);
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0].server, 0u);
  auto logins = world.aggregation().logins();
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].uid, "xh4001");
  EXPECT_EQ(world.aggregation().calls(sim::AggregationSim::kCheckLoginPath)[0].server, 0u);
}

}  // namespace
