/*
 * Moves virtual time forward and counts the online-time reports that go out. In the first group
 * login records the reports, and the test plays the server by calling the callbacks they left
 * behind, early, late or not at all. The second group runs the button against a simulated channel
 * server and reads the seconds credited to the account. In both, a started timer's first tick has
 * to be let through before time is advanced.
 */
#include <gtest/gtest.h>

#include <memory>

#include "channel/center/CXRHelperBtn.h"
#include "channel/center/WCGameOverView.h"
#include "channel/center/WCSuTabBarVC.h"
#include "channel/core/ShareVale.h"
#include "sim/channel/ChannelSim.h"
#include "tests/channel/center/CenterTestSupport.h"
#include "tests/channel/core/net/CodecTestSupport.h"

using channel::CXRHelperBtn;
using channel::ShareVale;
using channel::WCGameOverView;

namespace {

using OnlineTimeTest = centertest::CenterTest;

TEST_F(OnlineTimeTest, ReportsEvery120SecondsAndEndsPlayOnceWhenTheServerSaysSo) {
  ASSERT_TRUE(login());
  EXPECT_TRUE(reports.empty()) << "the first tick, at login, only counts";
  advance(119);
  EXPECT_TRUE(reports.empty());
  advance(1);
  EXPECT_EQ(reports.size(), 1u);
  // Reports fall at 120, 240 and 360 s, so these 240 s add the second and the third.
  advance(240);
  ASSERT_EQ(reports.size(), 3u);

  // Other answers change nothing (the report calls back only on -2); -2 ends play.
  reports[1]("今日游戏时间已用完");
  // Work the answer queued on the main loop has to run before the screen is looked for.
  platform::mainLoop().drain();
  EXPECT_EQ(driver.findAll(platform::Query::className("WCGameOverView")).size(), 1u);
  EXPECT_TRUE(driver.exists(WCGameOverView::kTitle));
  EXPECT_TRUE(driver.exists(WCGameOverView::kMessage));
  EXPECT_TRUE(button->hasTimer()) << "the field keeps the ended timer until a logout";
  // An answer to an earlier report arriving late shows no second screen.
  reports[2]("");
  // From 360 s to 960 s a timer still running would have sent five more reports.
  advance(600);
  EXPECT_EQ(reports.size(), 3u) << "no report after the end of play";
  EXPECT_EQ(driver.findAll(platform::Query::className("WCGameOverView")).size(), 1u);
  // The screen swallows the player's touches: the helper button under it is out of reach.
  EXPECT_THROW(driver.tap(driver.findById("CXRHelperBtn")), platform::UIDriverError);

  // Even a new login's timer shows no second end screen.
  button->startTimer();
  // startTimer is called without login here, so its first tick must be let through by hand;
  // otherwise the tick of the next advance could run first.
  ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  advance(120);
  // The vector still holds the three reports of the ended timer, so the new timer's first one is
  // at index 3.
  ASSERT_EQ(reports.size(), 4u);
  reports[3]("");
  EXPECT_EQ(driver.findAll(platform::Query::className("WCGameOverView")).size(), 1u);
}

TEST_F(OnlineTimeTest, AReplacedOrStoppedTimerNeitherReportsNorEndsPlay) {
  ASSERT_TRUE(login());
  advance(120);
  ASSERT_EQ(reports.size(), 1u);
  advance(60);
  // The replacement happens at 180 s, which puts the new timer's first report at 300 s. The check
  // after the next advance is made at 299 s: past 240 s, where the old timer would have reported,
  // and one second short of the new one.
  button->startTimer();  // a second login: the new timer replaces the running one
  ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  advance(119);
  EXPECT_EQ(reports.size(), 1u) << "the replaced timer's tick at 240 s is gone";
  // A timer is running again by now, so this shows that an answer counts only for the timer that
  // sent the report.
  reports[0]("");  // the old timer's answer comes late
  platform::mainLoop().drain();
  EXPECT_FALSE(driver.exists(platform::Query::className("WCGameOverView")));
  advance(1);
  ASSERT_EQ(reports.size(), 2u) << "the new timer reports 120 s after its start";

  // Logout, as the SDK's LoginOut does it: the button goes, the timer stops.
  CXRHelperBtn::hide();
  button->cancelTimer();
  EXPECT_FALSE(button->hasTimer());
  // This report was sent by a timer that was still current, but its answer comes after the cancel
  // and must not end play.
  reports[1]("");
  advance(600);
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_FALSE(driver.exists(platform::Query::className("WCGameOverView")));
}

TEST_F(OnlineTimeTest, ALogoutBeforeTheFirst120SecondsSendsNoReport) {
  ASSERT_TRUE(login());
  advance(100);
  button->cancelTimer();
  // The first report would have been due 20 s into this stretch.
  advance(600);
  EXPECT_TRUE(reports.empty());
}

TEST_F(OnlineTimeTest, LogoutFromTheCenterMarksTheLoginEndedReportsAndStopsTheTimer) {
  // Both rounds share one process and its shared instances, so the login style, the auto-login
  // flag and the recorded calls are set afresh at the top. The second round also starts from the
  // hidden button and stopped timer that the first one left.
  for (bool notAuto : {false, true}) {
    SCOPED_TRACE(notAuto ? "auto-login off" : "auto-login on");
    auto& share = ShareVale::sharedInstance();
    share.setLoginStyle(ShareVale::kLoginStyleLoggedIn);
    share.setIsNotAutoLogin(notAuto);
    failures.clear();
    reports.clear();
    ASSERT_TRUE(login());
    driver.tap(driver.findById("CXRHelperBtn"));
    driver.settle();
    int loginStyleWhenReported = -1;
    // Has to follow login, which installs a callback of its own. Reading the style inside the call
    // shows the order of the two steps; a check after the tap could not tell which came first.
    button->setFailedBlock([&](const std::string& message, const std::string& code) {
      loginStyleWhenReported = share.loginStyle();
      failures.emplace_back(message, code);
    });
    driver.tap(channel::WCSuLogoutStarter::kLogoutTitle);
    driver.settle();
    EXPECT_EQ(failures, (std::vector<std::pair<std::string, std::string>>{{"注销", "-9"}}));
    EXPECT_EQ(loginStyleWhenReported, ShareVale::kLoginStyleLoggedOut) << "logged out before the game hears it";
    EXPECT_EQ(share.loginStyle(), ShareVale::kLoginStyleLoggedOut);
    // A logout leaves the player's auto-login choice as it was.
    EXPECT_EQ(share.isNotAutoLogin(), notAuto);
    EXPECT_EQ(root->presentedViewController(), nullptr) << "the center closes";
    EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(button->hasTimer());
    advance(600);
    EXPECT_TRUE(reports.empty()) << "no request goes out";
  }
}

}  // namespace

namespace {

// Against the simulated channel server, with the login API's own report.
class OnlineTimeServerTest : public centertest::CenterTest {
 protected:
  // The base SetUp has to come first, as it sets a player name of its own that would otherwise
  // replace the one below. That name must match the seeded account, under which the tests look up
  // the credited seconds.
  void SetUp() override {
    centertest::CenterTest::SetUp();
    sim::ChannelSeed seed;
    seed.accounts.push_back({.userName = "player01", .password = "secret01", .phone = "13800000001"});
    channel = std::make_unique<sim::ChannelSim>(seed, sim::SimServerOptions{.clock = &serverClock});
    ASSERT_TRUE(channel->start());
    chtest::installCodecKeys(app);
    chtest::writeServers(app, channel->serverEntries());
    ShareVale::sharedInstance().setUserName("player01");
  }
  // A failed assertion returns from this helper only; the calling test is marked failed but
  // carries on.
  void settle() { ASSERT_TRUE(platform::mainLoop().pumpUntilIdle()); }
  void advanceAndSettle(double seconds) {
    advance(seconds);
    settle();
  }

  // Declared before the server, which is given a pointer to it: members are destroyed in reverse
  // order, so the clock outlives the server.
  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  std::unique_ptr<sim::ChannelSim> channel;
};

TEST_F(OnlineTimeServerTest, TheServerHearsEvery120SecondsUntilItEndsPlay) {
  // login() is not used here, because it would put the recording report in place of the one that
  // reaches the server.
  button = CXRHelperBtn::shared();
  ASSERT_TRUE(button);
  CXRHelperBtn::show();
  button->startTimer();
  settle();
  advanceAndSettle(100);
  EXPECT_EQ(channel->account("player01")->onlineSeconds, 0);
  // This reaches 120 s, where the credit goes from 0 to 120 in one step; at 100 s nothing had been
  // sent.
  advanceAndSettle(20);
  EXPECT_EQ(channel->account("player01")->onlineSeconds, 120);
  advanceAndSettle(120);
  EXPECT_EQ(channel->account("player01")->onlineSeconds, 240);
  EXPECT_FALSE(driver.exists(WCGameOverView::kTitle));

  // The button learns of this only from the answer to its next report, at 360 s.
  channel->setPlayTimeOver(true);
  advanceAndSettle(120);
  EXPECT_TRUE(driver.exists(WCGameOverView::kTitle));
  // Read back rather than written as a number, so the check holds whether or not the server
  // credits the report that ended play.
  std::int64_t heard = channel->account("player01")->onlineSeconds;
  advanceAndSettle(600);
  EXPECT_EQ(channel->account("player01")->onlineSeconds, heard) << "no report after the end of play";
  EXPECT_EQ(driver.findAll(platform::Query::className("WCGameOverView")).size(), 1u);
}

}  // namespace
