// The roads where a server refuses or fails, each played from the application's launch:
// what the player and the game meet, what the servers saw, and the way back into the game.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "aggregation/core/SDKCooperater.h"
#include "app/CorvGameView.h"
#include "app/CorvSuperSDK.h"
#include "app/views/CorvSDKLoadingView.h"
#include "channel/center/WCSuTabBarVC.h"
#include "platform/foundation/Log.h"
#include "platform/net/Reachability.h"
#include "platform/ui/WebPage.h"
#include "platform/ui/WebView.h"
#include "sim/harness/RouteFault.h"
#include "tests/e2e/RoadFixture.h"

namespace {

using platform::Value;
using sim::AggregationSim;
using sim::PublisherSim;

// One road of the suite. play gets the running test as an argument, so a lambda or a free function
// can drive the fixture; an ASSERT that fails in it returns from play alone, and the test ends
// there because nothing follows the call.
struct FaultCase {
  std::string name;
  std::function<void(e2etest::RoadFixture&)> play;
};

// The row's name, so that the test's name stays the same from one build to the next.
void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.name; }

class FaultRoadTest : public e2etest::RoadFixture, public ::testing::WithParamInterface<FaultCase> {};

// Reads the newest login notification. With none heard it returns 1, so a comparison with the
// expected -3 fails plainly where back() on an empty list would be undefined.
int lastLoginError(const e2etest::RoadFixture& t) {
  auto logins = t.heardAs(aggregation::kTesselTPLoginNotification);
  return logins.empty() ? 1 : static_cast<int>(logins.back()["error"].integerValue());
}

const FaultCase kFixedCases[] = {
    {"VerificationRefusedForTheWholeChannelEndsTheGame",
     [](e2etest::RoadFixture& t) {
       // The code decides the road: 30001 leaves the channel login in place and shows the server's
       // message, while 1001 in the next row logs the channel out and opens the login window
       // again. Both reach the game as error -3.
       t.world.aggregation().refuse(AggregationSim::kCheckLoginPath, 30001, "该渠道暂停登录，请稍后再试");
       t.launch();
       // A failed ASSERT inside a helper returns only from the helper; this wrapper carries the
       // stop on to the road, which would otherwise go on from a half-finished login.
       ASSERT_NO_FATAL_FAILURE(t.logIn());
       ASSERT_TRUE(t.waitFor([&] { return t.driver.exists("该渠道暂停登录，请稍后再试"); })) << t.driver.describe();
       EXPECT_EQ(lastLoginError(t), -3);
       EXPECT_TRUE(t.world.aggregation().logins().empty());
       EXPECT_TRUE(t.world.publisher().calls(PublisherSim::kLoginPath).empty());
       EXPECT_TRUE(t.game->loads.empty());
       EXPECT_TRUE(t.world.channel().logouts().empty()) << "the channel login stays";
       // The refusal is final: no login comes to cover the alert, and nothing more is asked.
       t.pass(10);
       // Ten seconds is well past the three after which a failed publisher login opens the window
       // again, so a window still closed here shows that this refusal starts no such retry.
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
       // calls() counts the refused check as well, logins() only the verified one: the first check
       // is refused, the second passes, giving 2 and 1. The publisher is asked only after a check
       // has passed, hence its single login.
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
       // The publisher's order comes first and is already recorded when the aggregation server
       // refuses its own. One publisher order, no aggregation order and one aggregation call
       // together place the failure between the two.
       EXPECT_EQ(t.world.publisher().orders().size(), 1u);
       EXPECT_TRUE(t.world.aggregation().orders().empty());
       EXPECT_EQ(t.world.aggregation().calls(AggregationSim::kOrderPath).size(), 1u);
       t.driver.settle();
       t.driver.tap("确定");
       t.driver.settle();
       EXPECT_FALSE(t.driver.exists("该商品暂停购买")) << t.driver.describe();
       EXPECT_FALSE(t.exitStatus);
       EXPECT_TRUE(t.gameShown());
       // The payment SDK takes a new order two seconds after the last, so three seconds keep the
       // next attempt clear of that gap.
       t.pass(3);
       ASSERT_NO_FATAL_FAILURE(t.openPayScreen());
       EXPECT_EQ(t.world.aggregation().orders().size(), 1u);
     }},
    {"APublisherOrderReplyThatIsNoObjectOpensNoPayScreenAndTheNextOrderPays",
     [](e2etest::RoadFixture& t) {
       t.launch();
       ASSERT_NO_FATAL_FAILURE(t.logInToTheGame());
       // Two braces open and one closes, so the text does not parse, although a code of 0 and an
       // order id can be read in it. The client must drop the whole reply and not use the part
       // that looks good.
       sim::RouteFault unclosed = sim::RouteFault::malformed(R"({"code":0,"data":{"orderid":"P1"})");
       // Limits the fault to one request, so the order at the end of the road reaches the working
       // server without a clearFault.
       unclosed.times = 1;
       t.world.publisher().fault(PublisherSim::kOrderPath, unclosed);
       platform::LogCapture logs;
       t.payOnPage();
       // requests() counts what arrived at the route, also when a fault answered it; calls() and
       // orders() count what the simulator itself handled. Only requests() can show that this
       // order was sent.
       ASSERT_TRUE(t.waitFor([&] { return t.world.publisher().requests(PublisherSim::kOrderPath).size() == 1; }));
       t.pass(10);
       EXPECT_FALSE(t.driver.exists(platform::Query::identifier("payBtn"))) << "no pay screen";
       EXPECT_TRUE(app::CorvSDKLoadingView::sharedView()->isHidden());
       EXPECT_TRUE(t.world.publisher().orders().empty()) << "the publisher recorded no order";
       EXPECT_TRUE(t.world.aggregation().calls(AggregationSim::kOrderPath).empty()) << "so none is placed";
       EXPECT_TRUE(logs.contains("publisher order dropped: the reply is not a JSON object"));
       EXPECT_TRUE(t.gameShown());
       ASSERT_NO_FATAL_FAILURE(t.openPayScreen());
       EXPECT_EQ(t.world.publisher().orders().size(), 1u);
       EXPECT_EQ(t.world.aggregation().orders().size(), 1u);
     }},
    {"APublisherLoginAnsweredAfterALogoutShowsNoGame",
     [](e2etest::RoadFixture& t) {
       t.launch();
       sim::RouteFault held = sim::RouteFault::heldUntilReleased();
       held.times = 1;
       t.world.publisher().fault(PublisherSim::kLoginPath, held);
       ASSERT_NO_FATAL_FAILURE(t.logIn());
       ASSERT_TRUE(t.waitFor([&] { return t.world.publisher().heldCount() == 1; })) << t.driver.describe();
       // The logout has to fall between the request's arrival, which heldCount() confirms, and the
       // release of its answer. Released first, the answer would belong to a player still logged
       // in and the road would test nothing.
       app::CorvSuperSDK::shareCorvSuperSDK().logout();
       ASSERT_EQ(t.world.publisher().releaseHeld(), 1u);
       ASSERT_NO_FATAL_FAILURE(t.expectTheLoginWindowWaiting());
       EXPECT_TRUE(t.game->loads.empty()) << "the logged-out player is shown no game";
       ASSERT_NO_FATAL_FAILURE(t.logInToTheGame());
       // One load in all: it belongs to the second login, so the late answer to the first has
       // still not loaded a page.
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
       // The limit of 10 lies above the expected 6, so a time-out that has become 8 seconds, say,
       // fails below with its measured value and not here as a bare wait.
       ASSERT_TRUE(t.waitFor([&] { return inits(1) == 1; }, 10));
       EXPECT_DOUBLE_EQ(t.now() - sentAt, 6);
       ASSERT_NO_FATAL_FAILURE(t.logInToTheGame());
       for (const auto& call : t.world.aggregation().calls(AggregationSim::kCheckLoginPath))
         EXPECT_EQ(call.server, 1u) << "the answering server is kept";
       // Still the one request from the start: the login that followed did not send init to the
       // hanging server again.
       EXPECT_EQ(inits(0), 1u);
       EXPECT_EQ(t.world.aggregation().logins().size(), 1u);
     }},
    {"StartingWithNoNetworkWaitsForItThenInits",
     [](e2etest::RoadFixture& t) {
       platform::Reachability::shared().setStatus(platform::NetworkStatus::NotReachable);
       t.launch();
       t.pass(30);
       // Only EXPECTs stand between the two setStatus calls. An ASSERT failing here would leave
       // the road with the shared Reachability still set to NotReachable.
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
       // No times is set, so the connections drop for the whole road: init and the login check
       // both have to get by without an answer. Each is tried once on every server before the
       // client goes on.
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
       // rfind from position 0 can match only at the start, so this checks a prefix and leaves the
       // rest of the token open. A verified login sends the publisher the server's userToken
       // instead.
       EXPECT_EQ(publisherLogins[0].params["token"].stringValue().rfind("60117|||977|||", 0), 0u)
           << publisherLogins[0].params["token"].description();
     }},
};

// The four ways a server fails a request, as the client meets each.
struct ServerFault {
  const char* name;
  // Carries no limit of its own: the login road copies it and sets times to 1, the page road uses
  // it as it is and must clear it before the player can get in.
  sim::RouteFault fault;
  double answersAfter;  // seconds until the client gives the request up: its own time-out, or at once
  const char* shown;    // what a web view shows of the answer as a page; none when it shows nothing
};

// Only the hanging server makes the client wait out the given timeout; the other three fail at
// once. For 10 the waits are 10, 0, 0 and 0 seconds.
std::vector<ServerFault> serverFaults(double timeout) {
  return {
      {"TimesOut", sim::RouteFault::hanging(), timeout, nullptr},
      {"AnswersAnErrorPage", sim::RouteFault::withStatus(502, "<html>bad gateway</html>"), 0,
       "<html>bad gateway</html>"},
      {"AnswersGarbage", sim::RouteFault::malformed("x12_34_5"), 0, "x12_34_5"},
      {"DropsTheConnection", sim::RouteFault::dropped(), 0, nullptr},
  };
}

// The publisher's login fails once: the root controller's loop logs in again 3 s after
// the failure, and the channel's window, which remembers the player, brings them in.
void publisherLoginFailsOnce(e2etest::RoadFixture& t, const ServerFault& f) {
  sim::RouteFault fault = f.fault;
  fault.times = 1;
  t.world.publisher().fault(PublisherSim::kLoginPath, fault);
  t.launch();
  ASSERT_NO_FATAL_FAILURE(t.logIn());
  auto publisherLogins = [&] { return t.world.publisher().requests(PublisherSim::kLoginPath).size(); };
  ASSERT_TRUE(t.waitFor([&] { return publisherLogins() == 1; }));
  const double sentAt = t.now();
  // The first window must be seen closed before the next wait, which would otherwise be met at
  // once by that same window. The limit of 2 stays below the 3 seconds until the retry opens it
  // again.
  ASSERT_TRUE(t.waitFor([&] { return !t.loginWindowOpen(); }, 2)) << "the window closes after the pick";
  ASSERT_TRUE(t.waitFor([&] { return t.loginWindowOpen(); }, f.answersAfter + 10)) << t.driver.describe();
  // Counted from the request's arrival: 10 + 3 = 13 seconds for the hanging server, 0 + 3 = 3 for
  // the others.
  EXPECT_DOUBLE_EQ(t.now() - sentAt, f.answersAfter + 3);
  EXPECT_FALSE(t.gameShown());
  EXPECT_TRUE(t.game->loads.empty());
  ASSERT_NO_FATAL_FAILURE(t.pick(sim::SimWorld::kFirstSub));
  ASSERT_TRUE(t.waitFor([&] { return t.gameShown(); })) << t.driver.describe();
  EXPECT_EQ(publisherLogins(), 2u);
  EXPECT_EQ(t.world.publisher().calls(PublisherSim::kLoginPath).size(), 1u) << "the fault answered the first";
  // The retry runs the whole login again, so the aggregation server verifies the player twice
  // although only the publisher failed.
  EXPECT_EQ(t.world.aggregation().logins().size(), 2u);
  EXPECT_EQ(t.game->loads.size(), 1u);
}

// The game page fails to load: the web view shows what the server answered, or nothing,
// and the client neither reports nor retries it. The player's way on is the user
// center's logout: once the server is well, the next login loads the game.
void gamePageFails(e2etest::RoadFixture& t, const ServerFault& f) {
  // Has the page fetched from the publisher, where the fault can meet it. It is set back further
  // down, before the second login, so that the scripted page can load and report its role.
  t.gamePageFromPublisher = true;
  t.world.publisher().fault(PublisherSim::kGamePath, f.fault);
  t.launch();
  ASSERT_NO_FATAL_FAILURE(t.logIn());
  auto pageRequests = [&] { return t.world.publisher().requests(PublisherSim::kGamePath).size(); };
  ASSERT_TRUE(t.waitFor([&] { return pageRequests() == 1; })) << t.driver.describe();
  const double requestedAt = t.now();
  platform::WebView& web = *t.root().gameView->gameView;
  ASSERT_TRUE(t.waitFor([&] { return !web.isLoading(); }, f.answersAfter + 1));
  EXPECT_DOUBLE_EQ(t.now() - requestedAt, f.answersAfter);
  EXPECT_FALSE(t.root().gameView->isHidden()) << "the login succeeded; the view stays";
  if (f.shown) {
    // The cast gives null for a page of another kind, so the ASSERT has to come before html() is
    // read.
    auto shown = std::dynamic_pointer_cast<platform::StaticPage>(web.page());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->html(), f.shown);
  } else {
    EXPECT_FALSE(web.page()) << "nothing was committed";
  }
  t.pass(30);
  EXPECT_EQ(pageRequests(), 1u) << "a failed page is not retried";
  EXPECT_TRUE(t.world.aggregation().roleReports().empty()) << "no game ran";
  EXPECT_FALSE(t.exitStatus);

  t.world.publisher().clearFault(PublisherSim::kGamePath);
  t.gamePageFromPublisher = false;
  t.driver.tap(t.driver.findById("CXRHelperBtn"));
  t.driver.settle();
  ASSERT_TRUE(t.driver.exists(channel::WCSuLogoutStarter::kLogoutTitle)) << t.driver.describe();
  t.driver.tap(channel::WCSuLogoutStarter::kLogoutTitle);
  t.driver.settle();
  ASSERT_NO_FATAL_FAILURE(t.expectTheLoginWindowWaiting());
  ASSERT_NO_FATAL_FAILURE(t.logInToTheGame());
  // Two logins but one load: the failed page never became a GamePageModel, whose constructor is
  // what records loads.
  EXPECT_EQ(t.game->loads.size(), 1u);
  EXPECT_EQ(t.world.aggregation().roleReports().size(), 2u) << "the game created its role and entered";
  EXPECT_EQ(t.world.publisher().calls(PublisherSim::kLoginPath).size(), 2u);
}

// Joins the fixed rows with each server fault on two roads. The lambdas capture f by value because
// the vector from serverFaults() is gone when its loop ends, long before a road is played.
std::vector<FaultCase> allCases() {
  std::vector<FaultCase> cases(std::begin(kFixedCases), std::end(kFixedCases));
  // The publisher's client gives a request up after 10 s, a web view a page after 60 s.
  for (const ServerFault& f : serverFaults(10))
    cases.push_back({std::string("APublisherLoginThat") + f.name + "IsTriedAgainThreeSecondsLater",
                     [f](e2etest::RoadFixture& t) { publisherLoginFailsOnce(t, f); }});
  for (const ServerFault& f : serverFaults(60))
    cases.push_back({std::string("AGamePageThat") + f.name + "IsLeftUntilTheNextLogin",
                     [f](e2etest::RoadFixture& t) { gamePageFails(t, f); }});
  return cases;
}

TEST_P(FaultRoadTest, Road) { GetParam().play(*this); }

// GoogleTest needs names that are unique and made of letters, digits and underscores; a new row's
// name, or a new fault's, has to keep to that.
INSTANTIATE_TEST_SUITE_P(Faults, FaultRoadTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
