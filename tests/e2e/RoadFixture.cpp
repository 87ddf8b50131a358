/*
 * Plays a game client against simulated servers, from process start to the pay screen, on a
 * virtual clock. The waits go through waitFor, which pumps the main loop and jumps the clock to
 * the next due task; logging in, picking and paying build on it and act through the UI driver.
 * startProcess has to run before launch, since it installs the page resolver, the exit handler and
 * the notification observers. Their callbacks fill pages_, exitStatus and heard, which
 * relaunchProcess empties before the next start.
 */
#include "tests/e2e/RoadFixture.h"

#include <algorithm>

#include "aggregation/core/SDKCooperater.h"
#include "app/CorvGameView.h"
#include "channel/login/realname/WCLoginRzView.h"
#include "channel/login/window/WCLoginVC.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace e2etest {

void RoadFixture::SetUp() {
  ASSERT_TRUE(world.start()) << world.error();
  // The servers are started first because the bundle carries their addresses.
  ASSERT_TRUE(world.writeBundle(process.bundleDir())) << world.error();
  // The app reads some of its bundle as it starts (the plug-in list): a fresh start on
  // the written bundle and the still unused device root.
  startProcess();
}

void RoadFixture::relaunchProcess(const std::function<void()>& whileDown) {
  observations.clear();
  // An app that ended itself has set exitStatus and must not be terminated again; without a
  // delegate nothing was launched.
  if (delegate && !exitStatus) platform::Application::sharedApplication().terminate();
  delegate.reset();
  exitStatus.reset();
  heard.clear();
  pages_.clear();
  // A new log, not an emptied one: a page model still held from the previous run shares the old
  // one.
  game = std::make_shared<GameLog>();
  startProcess(whileDown);
}

// Registration comes after process.relaunch and is repeated on each start, so that it belongs to
// the process now running.
void RoadFixture::startProcess(const std::function<void()>& whileDown) {
  process.relaunch(whileDown);
  platform::WebPages::current().addResolver([this, prefix = world.publisher().gameUrl()](
                                                const platform::HttpRequest& r) -> std::optional<platform::WebContent> {
    // The flag is read on each request, so a test may set it after SetUp. Returning nullopt leaves
    // the URL to be fetched in the ordinary way.
    if (gamePageFromPublisher || !r.url.starts_with(prefix)) return std::nullopt;
    pages_.push_back(std::make_shared<GamePageModel>(game, r.url));
    platform::WebContent content;
    content.page = pages_.back();
    return content;
  });
  process.process().setExitHandler([this](int status) { exitStatus = status; });
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {aggregation::kTesselTPInitDidFinishedNotification, aggregation::kTesselTPLoginNotification,
                           aggregation::kTesselTPLogoutNotification, aggregation::kTesselTPNotiRecharge})
    observations.emplace_back(center, center.addObserver(name, [this](const platform::Notification& n) {
      heard.push_back({n.name, n.userInfo, now()});
    }));
}

std::vector<platform::Value> RoadFixture::heardAs(const std::string& name) const {
  std::vector<platform::Value> out;
  for (const Heard& h : heard)
    if (h.name == name) out.push_back(h.userInfo);
  return out;
}

void RoadFixture::TearDown() {
  observations.clear();
  if (delegate && !exitStatus) platform::Application::sharedApplication().terminate();
}

void RoadFixture::launch() {
  // Set before the launch, so that notifications posted during it are already timed from zero.
  launchedAt = platform::currentClock().now();
  delegate = std::make_shared<app::AppDelegate>();
  platform::Application::sharedApplication().launch(delegate);
}

// The condition is checked after each pump, so it sees the effects of everything due so far.
// Example: at 10 s with seconds = 5 and tasks due at 12 and 20, the clock jumps to 12, the loop is
// pumped and done is checked; 20 lies past the end at 15, so the clock stops at 15 and one last
// check decides.
bool RoadFixture::waitFor(const std::function<bool()>& done, double seconds) {
  platform::RunLoop& loop = platform::mainLoop();
  platform::Dispatch& dispatch = platform::Dispatch::current();
  platform::Clock& clock = platform::currentClock();
  const platform::TimePoint end = clock.now() + platform::seconds(seconds);
  for (;;) {
    // Real servers answer on their own threads: the loop waits for them in real time.
    loop.pumpUntilIdle(platform::seconds(3));
    if (done()) return true;
    const std::optional<platform::TimePoint> next = dispatch.nextDue();
    if (!next || *next > end) {
      loop.advance(std::max(end - clock.now(), platform::Duration::zero()));
      loop.pumpUntilIdle(platform::seconds(3));
      return done();
    }
    // A task already due gives a negative distance, which is raised to zero so the clock never
    // goes back.
    loop.advance(std::max(*next - clock.now(), platform::Duration::zero()));
  }
}

void RoadFixture::pass(double seconds) {
  // A condition that never holds makes waitFor use up the whole time.
  waitFor([] { return false; }, seconds);
}

void RoadFixture::logIn(const std::string& sub) {
  ASSERT_TRUE(waitFor([&] { return loginWindowOpen(); })) << driver.describe();
  driver.settle();
  if (!driver.exists(platform::Query::identifier("password"))) driver.tap("密码登录");
  driver.find<platform::TextField>(platform::Query::identifier("name"))->setText(sim::SimWorld::kPlayer);
  driver.find<platform::TextField>(platform::Query::identifier("password"))->setText(sim::SimWorld::kPassword);
  auto agree = driver.find<platform::Button>(platform::Query::identifier("agree"));
  if (!agree->isSelected()) driver.tap(agree);
  driver.tap(driver.findById("login"));

  const platform::Query form = platform::Query::className("WCLoginRzView");
  // The server decides which of the three comes first. The wait after the form leaves the form
  // out, as it may still be showing and would end that wait at once.
  ASSERT_TRUE(waitFor([&] {
    return driver.exists(form) || driver.exists(sim::SimWorld::kNotice) || driver.exists(sub);
  })) << driver.describe();
  if (driver.exists(form)) {
    auto rz = driver.find<channel::WCLoginRzView>(form);
    rz->nameF.lock()->setText(sim::SimWorld::kRealName);
    rz->codeF.lock()->setText(sim::SimWorld::kIdNumber);
    driver.tap("提交认证");
    ASSERT_TRUE(waitFor([&] { return driver.exists(sim::SimWorld::kNotice) || driver.exists(sub); }))
        << driver.describe();
  }
  // When the notice ended the wait, the sub-account may not be there yet, so pick waits for it
  // again.
  if (driver.exists(sim::SimWorld::kNotice)) driver.tap("我知道了");
  pick(sub);
}

void RoadFixture::pick(const std::string& sub) {
  ASSERT_TRUE(waitFor([&] { return driver.exists(sub); })) << driver.describe();
  driver.settle();
  driver.tap(sub);
  driver.settle();
}

// Looks through all windows, and counts one only if it is visible and the login controller is on
// top of its navigation stack.
bool RoadFixture::loginWindowOpen() const {
  for (const auto& w : platform::Application::sharedApplication().windows())
    if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(w->rootViewController()))
      if (dynamic_cast<channel::WCLoginVC*>(nav->topViewController()) && !w->isHidden()) return true;
  return false;
}

app::MyViewController& RoadFixture::root() const {
  auto controller = std::dynamic_pointer_cast<app::MyViewController>(delegate->window->rootViewController());
  EXPECT_TRUE(controller);
  return *controller;
}

bool RoadFixture::gameShown() const {
  auto& controller = root();
  // Only the last login counts: after logins with uid u1 and then u2, a page still showing uid=u1
  // is not the game of the current player.
  const auto logins = world.publisher().calls(sim::PublisherSim::kLoginPath);
  if (!controller.gameView || controller.gameView->isHidden() || logins.empty()) return false;
  return controller.gameView->gameView->URL().find("uid=" + logins.back().params["uid"].stringValue()) !=
         std::string::npos;
}

// Needs the page model; a page fetched from the publisher adds none to pages_.
void RoadFixture::payOnPage() {
  ASSERT_TRUE(page());
  page()->pay(*root().gameView->gameView);
}

void RoadFixture::openPayScreen() {
  payOnPage();
  ASSERT_TRUE(waitFor([&] {
    return driver.exists(platform::Query::identifier("payBtn")) && driver.exists(sim::SimWorld::kCoinWay);
  })) << driver.describe();
  driver.settle();
}

void RoadFixture::logInToTheGame(const std::string& sub) {
  // A fatal assertion in logIn returns only from logIn, so the wrapper is what stops this method
  // too.
  ASSERT_NO_FATAL_FAILURE(logIn(sub));
  ASSERT_TRUE(waitFor([&] { return gameShown(); })) << driver.describe();
  pass(1);
}

void RoadFixture::expectTheLoginWindowWaiting() {
  EXPECT_FALSE(gameShown());
  // A window still closing from the login just refused goes first.
  ASSERT_TRUE(waitFor([&] { return !loginWindowOpen(); }, 0.9)) << driver.describe();
  ASSERT_TRUE(waitFor([&] { return loginWindowOpen(); }, 5)) << driver.describe();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().name, aggregation::kTesselTPLogoutNotification);
  // Both times come from the virtual clock, and waitFor stops at the very task that opened the
  // window, so the difference is exact. The wait of 0.9 s above ends before that second is over
  // and cannot run past the new window.
  EXPECT_DOUBLE_EQ(now() - heard.back().at, 1) << "the login comes 1 s after the logout";
  const std::size_t verified = world.aggregation().logins().size();
  pass(30);
  EXPECT_TRUE(loginWindowOpen());
  EXPECT_EQ(world.aggregation().logins().size(), verified) << "no login without the player";
}

std::string RoadFixture::coins() {
  std::string out;
  world.channel().withState(
      [&](sim::ChannelState& s) { out = s.pay().wallet(sim::SimWorld::kPlayer).ptb.description(); });
  return out;
}

double RoadFixture::now() const {
  return std::chrono::duration<double>(platform::currentClock().now() - launchedAt).count();
}

}  // namespace e2etest
