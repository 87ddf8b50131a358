/*
 * Checks the step after a channel login: BaseSDK sends the user id and token to the publisher's
 * login endpoint, and the answer reaches the facade's delegate as a game page, as a failure, or
 * not at all. The fixture runs a simulated publisher, fills the shared configuration by hand and
 * records the delegate's calls; login() sends one login and pumps the loop until its answer is
 * handled. The tests vary the reply, hold it back past a logout or a newer login, or take the
 * endpoint away. Recorded results and configuration last for a whole test, so the table of
 * failures resets them between rows.
 */
#include <gtest/gtest.h>

#include "app/BaseSDK.h"
#include "app/CorvSuperSDK.h"
#include "app/CorvSuperSDKData.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sim/publisher/PublisherSim.h"
#include "tests/app/DelegateRecorder.h"
#include "tests/support/TestProcess.h"

namespace {

using platform::Value;
using sim::PublisherLoginRefusal;

class PublisherLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(publisher.start());
    auto& facade = app::CorvSuperSDK::shareCorvSuperSDK();
    // The facade keeps its delegate weakly, so the fixture has to own the recorder for as long as
    // the test runs.
    delegate = std::make_shared<apptest::DelegateRecorder>();
    facade.delegate = delegate;
    auto& data = app::CorvSuperSDKData::shareCorvSuperSDKData();
    // Set by hand because this fixture writes no bundle. The values come back in the request:
    // appid as the whole query, sdkappkey as product_code and sdkchannel as channel_code.
    data.loginUrl = publisher.loginUrl();
    data.appid = "10086";
    data.sdkappkey = "key-1001";
    data.sdkchannel = "7";
    bridge = std::make_shared<app::BaseSDK>();
    window = std::make_shared<platform::Window>();
    window->setRootViewController(std::make_shared<platform::ViewController>());
    window->makeKeyAndVisible();
  }
  // Logs in and waits until the publisher has answered and the answer was handled.
  void login(const Value& token = Value("tok-1"), const std::string& uid = "u-1") {
    // Sampled before sending, so the wait can notice this login's request by the sum going up.
    // When a result is left from an earlier login the wait ends at once, and pumpUntilIdle() below
    // does the waiting.
    std::size_t before = publisher.calls(sim::PublisherSim::kLoginPath).size() + publisher.requestCount();
    bridge->loginSuccessUID(uid, token, Value{{"error", 0}});
    // The outcome is left unchecked: a login that gives no result and goes to a server other than
    // publisher meets neither condition, and the idle check then settles it.
    platform::mainLoop().runUntil(
        [&] {
          return !delegate->results.empty() ||
                 publisher.calls(sim::PublisherSim::kLoginPath).size() + publisher.requestCount() > before;
        },
        platform::seconds(20));
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  }

  corvtest::TestProcess process;
  sim::PublisherSim publisher;
  std::shared_ptr<apptest::DelegateRecorder> delegate;
  std::shared_ptr<app::BaseSDK> bridge;
  std::shared_ptr<platform::Window> window;
};

TEST_F(PublisherLoginTest, AVerifiedLoginBecomesTheGamePageWithThePublisherUid) {
  // These characters show up missing or double encoding: a bare & would split the token, and a
  // bare + would be read as a space.
  login(Value("tok&a=b+c 王"), "u-1&x=1");
  ASSERT_EQ(delegate->results.size(), 1u);
  auto [success, info] = delegate->results[0];
  EXPECT_TRUE(success);
  const std::string gameUrl = info["loginUrl"].stringValue();
  EXPECT_EQ(gameUrl.rfind(publisher.gameUrl() + "?", 0), 0u) << gameUrl;
  EXPECT_FALSE(info["uid"].stringValue().empty());
  EXPECT_NE(gameUrl.find("uid=" + info["uid"].stringValue()), std::string::npos);
  EXPECT_EQ(info["token"], Value("tok&a=b+c 王"));
  // The uid found in the game URL is reported to the delegate and also kept in the shared data as
  // sdkguid.
  EXPECT_EQ(app::CorvSuperSDKData::shareCorvSuperSDKData().sdkguid, info["uid"]);

  auto calls = publisher.calls(sim::PublisherSim::kLoginPath);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rawQuery, "10086") << "the publisher app id is the whole query";
  EXPECT_EQ(calls[0].params["uid"], Value("u-1&x=1")) << "each value is encoded once and arrives intact";
  EXPECT_EQ(calls[0].params["token"], Value("tok&a=b+c 王"));
  EXPECT_EQ(calls[0].params["channel_code"], Value("7"));
  EXPECT_EQ(calls[0].params["product_code"], Value("key-1001"));
  EXPECT_EQ(calls[0].params["source_type"], Value("ios"));

  // A token the aggregation server wrote as a number is a token, sent as its decimal text.
  login(Value(std::int64_t{9007199254740993}));
  ASSERT_EQ(delegate->results.size(), 2u);
  EXPECT_TRUE(delegate->results[1].first) << delegate->results[1].second.toJSON();
  // 9007199254740993 is 2^53 + 1, which a double cannot hold. Had the token passed through one, it
  // would end in 992, so the digits prove that it stayed an integer.
  EXPECT_EQ(delegate->results[1].second["token"], Value("9007199254740993"));
  calls = publisher.calls(sim::PublisherSim::kLoginPath);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].params["token"], Value("9007199254740993"));
}

TEST_F(PublisherLoginTest, RepliesThatStillCarryAGameUrlLoadTheGame) {
  // Two unusual replies: the URL as plain text, then a reply with code 1 that still holds a URL.
  // In both the URL decides, not what surrounds it.
  publisher.setPlainTextLogin(true);
  login();
  publisher.setPlainTextLogin(false);
  publisher.refuseLogin(PublisherLoginRefusal::CodeWithGameURL, 1, "维护中");
  login();
  ASSERT_EQ(delegate->results.size(), 2u);
  for (const auto& [success, info] : delegate->results) {
    EXPECT_TRUE(success);
    EXPECT_EQ(info["loginUrl"].stringValue().rfind(publisher.gameUrl(), 0), 0u) << info.toJSON();
  }
}

TEST_F(PublisherLoginTest, ALoginThatGivesNoGameUrlWithAUidFails) {
  sim::SimServer other;
  other.route("POST", "/login", [](const sim::SimRequest&) {
    return sim::SimResponse::json(R"({"code":0,"data":"https://game.test/p?uid=&s=1"})");
  });
  ASSERT_TRUE(other.start());
  struct Case {
    const char* what;
    std::function<void()> arrange;
    // Rows that leave out the token and uid log in with valid ones, so what fails is the reply;
    // the last three rows spoil the input instead.
    Value token = Value("tok-1");
    std::string uid = "u-1";
  };
  std::vector<Case> cases = {
      {"no game URL", [&] { publisher.refuseLogin(PublisherLoginRefusal::NoGameURL); }},
      {"a game URL without uid", [&] { publisher.refuseLogin(PublisherLoginRefusal::GameURLWithoutUid); }},
      {"a server error", [&] { publisher.fault(sim::PublisherSim::kLoginPath, sim::RouteFault::withStatus(500)); }},
      {"a dropped connection", [&] { publisher.fault(sim::PublisherSim::kLoginPath, sim::RouteFault::dropped()); }},
      {"a garbage body",
       [&] { publisher.fault(sim::PublisherSim::kLoginPath, sim::RouteFault::malformed("x12_34_5")); }},
      {"a game URL with an empty uid",
       [&] { app::CorvSuperSDKData::shareCorvSuperSDKData().loginUrl = Value(other.url("/login")); }},
      {"no user token", [] {}, Value()},
      {"a null user token", [] {}, Value::null()},
      {"no user id", [] {}, Value("tok-1"), ""},
  };
  for (const auto& c : cases) {
    // login() stops waiting as soon as a result exists, and the count below must be of this row
    // alone.
    delegate->results.clear();
    // Calls are cleared for each row, so the check after the loop sees those of the last row; a
    // row that must send nothing has to stay last.
    publisher.clearCalls();
    c.arrange();
    login(c.token, c.uid);
    ASSERT_EQ(delegate->results.size(), 1u) << c.what;
    EXPECT_FALSE(delegate->results[0].first) << c.what;
    EXPECT_TRUE(delegate->results[0].second["error"].isString()) << c.what;
    // The row's fault, refusal and login URL are undone, so that the next row starts from a
    // publisher that answers normally.
    publisher.clearFault(sim::PublisherSim::kLoginPath);
    publisher.clearRefusals();
    app::CorvSuperSDKData::shareCorvSuperSDKData().loginUrl = publisher.loginUrl();
  }
  EXPECT_TRUE(publisher.calls(sim::PublisherSim::kLoginPath).empty()) << "no request without a user id or token";
}

// Only the answer to the latest login reaches the game, and none after a logout: the
// publisher's answer, a game page or a failure, is let go late.
TEST_F(PublisherLoginTest, AnAnswerAfterALogoutOrANewerLoginReachesNothing) {
  struct {
    const char* what;
    sim::RouteFault late;
  } answers[] = {
      {"a game page", sim::RouteFault::heldUntilReleased()},
      {"a server error", [] {
         sim::RouteFault f = sim::RouteFault::withStatus(500);
         f.held = true;
         return f;
       }()},
  };
  for (auto& a : answers) {
    SCOPED_TRACE(a.what);
    // Only one request is held: login A is kept back, while login B goes to the same path and is
    // answered normally.
    a.late.times = 1;
    // The held answer goes out and is handled: idle means no request is in flight.
    auto letGo = [&] {
      ASSERT_EQ(publisher.releaseHeld(), 1u);
      ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
    };
    // Login B, answered while A is still held.
    auto answered = [&] {
      bridge->loginSuccessUID("u-B", Value("tok-u-B"), Value{{"error", 0}});
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return !delegate->results.empty(); }, platform::seconds(20)));
    };
    auto startHeld = [&](const std::string& uid) {
      publisher.fault(sim::PublisherSim::kLoginPath, a.late);
      bridge->loginSuccessUID(uid, Value("tok-" + uid), Value{{"error", 0}});
      // Waiting for the held count means that A has reached the publisher before the logout or
      // login B follows, which fixes the order of events.
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return publisher.heldCount() == 1; }, platform::seconds(20)));
    };

    // Login held, logout, the answer let go: the logged-out player is shown nothing.
    delegate->results.clear();
    ASSERT_NO_FATAL_FAILURE(startHeld("u-A"));
    bridge->logoutResult();
    ASSERT_NO_FATAL_FAILURE(letGo());
    // Reading results[0] in the message does no harm on an empty list: the message is evaluated
    // only when the check fails, and then there is an entry.
    EXPECT_TRUE(delegate->results.empty()) << delegate->results[0].second.toJSON();

    // Login A held, logout, login B answered, A let go: B's page stays.
    delegate->results.clear();
    ASSERT_NO_FATAL_FAILURE(startHeld("u-A"));
    bridge->logoutResult();
    ASSERT_NO_FATAL_FAILURE(answered());
    ASSERT_EQ(delegate->results.size(), 1u);
    ASSERT_TRUE(delegate->results[0].first);
    ASSERT_NO_FATAL_FAILURE(letGo());
    ASSERT_EQ(delegate->results.size(), 1u) << delegate->results.back().second.toJSON();
    EXPECT_EQ(delegate->results[0].second["token"], Value("tok-u-B"));

    // Login A held, login B answered, A let go: the newer login holds without a logout too.
    delegate->results.clear();
    ASSERT_NO_FATAL_FAILURE(startHeld("u-A"));
    ASSERT_NO_FATAL_FAILURE(answered());
    ASSERT_NO_FATAL_FAILURE(letGo());
    ASSERT_EQ(delegate->results.size(), 1u) << delegate->results.back().second.toJSON();
    EXPECT_EQ(delegate->results[0].second["token"], Value("tok-u-B"));
    publisher.clearFault(sim::PublisherSim::kLoginPath);
  }
}

// No try could succeed: a failed login would only send the loop round every 3 s for ever.
TEST_F(PublisherLoginTest, WithoutALoginEndpointThePlayerIsToldAndTheLoopWaits) {
  auto& data = app::CorvSuperSDKData::shareCorvSuperSDKData();
  data.loginUrl = Value();
  // The log must repeat this text so that the cause can be found, while the player sees the
  // general message.
  data.configurationProblem = "bundle/CorvSuperSDK.plist does not hold a dictionary";
  platform::LogCapture log;
  // Nothing is sent, so there is no answer to wait for.
  bridge->loginSuccessUID("u-1", Value("tok-1"), Value{{"error", 0}});
  ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  EXPECT_TRUE(delegate->results.empty()) << "the loop waits for a logout";
  EXPECT_EQ(publisher.requestCount(), 0u);
  EXPECT_TRUE(log.contains(data.configurationProblem));
  platform::UIDriver driver;
  EXPECT_TRUE(driver.exists(platform::Query::text(app::BaseSDK::kUnusableConfigurationMessage))) << driver.describe();
  driver.tap("确定");
  EXPECT_FALSE(driver.exists(platform::Query::text(app::BaseSDK::kUnusableConfigurationMessage)));
  // Dismissing the notice must not count as a failed login, or the login loop would start over.
  EXPECT_TRUE(delegate->results.empty());
}

// The close notice is the publisher's whole answer: shown whether or not the closed
// game's URL names a uid, and the loop waits rather than logging in again into it.
TEST_F(PublisherLoginTest, TheCloseNoticeIsShownAndTheGameNotLoaded) {
  sim::SimServer closed;
  closed.route("POST", "/login", [](const sim::SimRequest& request) {
    // The raw query is the app id, so the rows below choose the reply by setting appid: "empty"
    // adds an empty uid, and "none" leaves the uid out.
    const bool emptyUid = request.rawQuery == "empty";
    return sim::SimResponse::json(std::string(R"({"code":0,"data":"https://game.test/p?)") +
                                  (emptyUid ? "uid=&" : "") + R"(CorvClosesuitCement=停服维护中"})");
  });
  ASSERT_TRUE(closed.start());
  auto& data = app::CorvSuperSDKData::shareCorvSuperSDKData();
  // The row that uses publisher comes first: the later rows point loginUrl at the second server,
  // and nothing in the test sets it back.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"with a uid", [&] { publisher.refuseLogin(PublisherLoginRefusal::CloseNotice, 1, "停服维护中"); }},
      {"without a uid",
       [&] {
         data.loginUrl = Value(closed.url("/login"));
         data.appid = "none";
       }},
      {"with an empty uid",
       [&] {
         data.loginUrl = Value(closed.url("/login"));
         data.appid = "empty";
       }},
  };
  for (const auto& [what, arrange] : cases) {
    SCOPED_TRACE(what);
    arrange();
    login();
    EXPECT_TRUE(delegate->results.empty()) << "the loop waits for a logout";
    platform::UIDriver driver;
    ASSERT_TRUE(driver.exists(platform::Query::text("停服维护中"))) << driver.describe();
    driver.tap("确定");
    EXPECT_FALSE(driver.exists(platform::Query::text("停服维护中")));
    EXPECT_TRUE(delegate->results.empty());
  }
}

TEST_F(PublisherLoginTest, ResultsAndLogoutsWithoutANoticeReachTheDelegate) {
  // Results are handed in directly, with no request to the publisher. The second URL carries the
  // notice's key name as the value of k, which must not be taken for a notice.
  bridge->loginResult(false, Value{{"error", Value("x")}});
  bridge->loginResult(true, Value{{"loginUrl", Value("https://game.test/?uid=1&k=CorvClosesuitCement")}});
  bridge->logoutResult();
  ASSERT_EQ(delegate->results.size(), 2u);
  EXPECT_FALSE(delegate->results[0].first);
  EXPECT_TRUE(delegate->results[1].first) << "only the key counts, not a value";
  EXPECT_EQ(delegate->logouts, 1);
}

}  // namespace
