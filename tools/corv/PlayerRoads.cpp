/*
 * Plays the client through the UI driver and checks each stage against what the simulated servers
 * recorded. Player runs one session in a fixed order: launch, login, minutes of play, two
 * purchases, a logout by code and one from the user center. Logins, role reports and purchases are
 * recognised by a count that has grown, so an earlier call does not pass for a new one.
 * OnlineTimeStory hooks into waitFor to tell the timer's reports as they come, and playPlayTimeEnd
 * uses its count to explain a failure.
 */
#include "tools/corv/PlayerRoads.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aggregation/core/SDKCooperater.h"
#include "aggregation/core/TesselSDK.h"
#include "app/AppDelegate.h"
#include "app/CorvGameView.h"
#include "app/CorvSuperSDK.h"
#include "app/MyViewController.h"
#include "channel/center/CXRHelperBtn.h"
#include "channel/center/WCGameOverView.h"
#include "channel/center/WCSuTabBarVC.h"
#include "channel/core/net/WCApi.h"
#include "channel/login/realname/WCLoginRzView.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "sim/wallet/WalletApp.h"
#include "sim/world/SimWorld.h"
#include "tools/corv/CenterRoads.h"
#include "tools/corv/DemoSteps.h"
#include "tools/corv/GameMessages.h"
#include "tools/corv/SampleGamePage.h"

namespace corv {

namespace {

using sim::AggregationSim;
using sim::PublisherSim;
using sim::SimWorld;

// Serves twice: awaitLoginWindow takes this text on screen as the sign that the login window is
// open, and playLoginWindow taps it.
constexpr const char* kPasswordTab = "密码登录";
// How long the demo watches a login window after a logout to show that it waits.
constexpr double kWatchSeconds = 5;
// How long the player plays after the first login: long enough for the online-time
// timer's reports to be seen.
constexpr int kPlayMinutes = 5;

std::string describeHost(const sim::AggregationCall& call) {
  switch (call.host) {
    case sim::AggregationHost::Api: {
      // Counted from the first, as the bundle lists them (the SDK fails over to the next).
      static const char* const kOrdinals[] = {"first", "second", "third", "fourth", "fifth"};
      // The server index counts from zero: 0 reads "its first API server", and 5, past the five
      // words, reads "its API server 6".
      return "its " + (call.server < std::size(kOrdinals) ? std::string(kOrdinals[call.server]) + " API server"
                                                             : "API server " + std::to_string(call.server + 1));
    }
    case sim::AggregationHost::ServerIp:
      return "the server-IP host";
    case sim::AggregationHost::Gateway:
      return "the reporting gateway";
    case sim::AggregationHost::Config:
      return "the configuration host";
  }
  return "?";
}

// One player's session from launch to the last login. It keeps references to the world and the
// delegate, so both must outlive it, and it remembers how many role reports and page messages it
// has already told.
class Player {
 public:
  Player(SimWorld& world, app::AppDelegate& delegate) : world_(world), delegate_(delegate) {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Each recharge notification adds its payload to recharges_; buy learns of its result by
    // seeing that list grow. The observer captures this, so its registration is held as a member
    // of the same object.
    recharge_ = platform::NotificationObservation(
        center, center.addObserver(aggregation::kTesselTPNotiRecharge,
                                   [this](const platform::Notification& n) { recharges_.push_back(n.userInfo); }));
  }

  bool play();

 private:
  // Measured on the current clock, so on the virtual clock these are the client's seconds and not
  // the person's.
  double secondsSince(platform::TimePoint then) const {
    return std::chrono::duration<double>(platform::currentClock().now() - then).count();
  }
  // Looked up afresh at each call and not stored; null when there is no window or its root is
  // another kind of controller.
  std::shared_ptr<app::MyViewController> root() const {
    return delegate_.window ? std::dynamic_pointer_cast<app::MyViewController>(delegate_.window->rootViewController())
                            : nullptr;
  }
  std::shared_ptr<platform::WebView> gamePage() const {
    auto r = root();
    return r && r->gameView ? r->gameView->gameView : nullptr;
  }
  // A missing controller or game view counts as hidden, so a wait for the game to go away also
  // ends when the view itself is gone.
  bool gameHidden() const {
    auto r = root();
    return !r || !r->gameView || r->gameView->isHidden();
  }
  // Reads the balance from the channel server's own state, not from the screen. The text is copied
  // out inside withState, and the state is not used after the callback.
  std::string coins() {
    std::string out;
    world_.channel().withState(
        [&](sim::ChannelState& s) { out = s.pay().wallet(SimWorld::kPlayer).ptb.description(); });
    return out;
  }
  std::string label(const char* identifier) { return labelText(driver_, identifier); }

  void listenIn();
  void tellMessages();
  bool init();
  bool awaitLoginWindow(platform::TimePoint since, const std::string& when);
  bool logIn();
  bool playLoginWindow();
  bool enterGame();
  bool playAWhile();
  bool buy(bool withWallet);
  bool logoutAndBack(const std::string& how, const std::function<void()>& logout);
  bool openUserCenter();

  SimWorld& world_;
  app::AppDelegate& delegate_;
  platform::UIDriver driver_;
  platform::NotificationObservation recharge_;
  std::vector<platform::Value> recharges_;
  // How many of the aggregation server's role reports enterGame has told; its wait for the next
  // login starts from here.
  std::size_t roleReportsSeen_ = 0;
  std::shared_ptr<OverheardMessages> overheard_;
  std::size_t messagesTold_ = 0;
};

// With no page to listen to, overheard_ stays null and tellMessages prints nothing; the session
// itself goes on.
void Player::listenIn() {
  auto r = root();
  overheard_ = OverheardMessages::listenIn(r ? r->gameView : nullptr);
}

void Player::tellMessages() {
  if (!overheard_) return;
  // The index survives between calls, so a message is told once: after three told messages the
  // next call starts at heard[3].
  for (; messagesTold_ < overheard_->heard.size(); ++messagesTold_)
    step("  " + describePageMessage(overheard_->heard[messagesTold_]));
}

bool Player::init() {
  auto& cooperater = aggregation::SDKCooperater::shareCooperater();
  // The SDK's own flag is not enough here: the server must also have recorded the init call,
  // within 10 seconds.
  if (!waitFor(
          [&] { return cooperater.isInitSuccess && !world_.aggregation().calls(AggregationSim::kInitPath).empty(); },
          10))
    return fail("the aggregation SDK did not initialise");
  // Runs through the calls recorded so far, whichever host they went to, so failed attempts before
  // the successful one show up in the story too.
  for (const auto& call : world_.aggregation().calls())
    step("  the aggregation SDK asks " + describeHost(call) + " for " + call.path + ": " +
         (call.reply.isNone() ? "a page" : "status " + std::to_string(call.status)));
  step("init: the aggregation SDK is ready (channel " +
       std::to_string(aggregation::TesselSDK::defaultInstance().channelType()) + ", plug-ins loaded)");
  return true;
}

// The login window, as the player plays it: the password page, then whatever the
// server asks after the login (the real-name form, the notice, the sub-account list).
bool Player::playLoginWindow() {
  driver_.settle();
  driver_.tap(kPasswordTab);
  driver_.find<platform::TextField>(platform::Query::identifier("name"))->setText(SimWorld::kPlayer);
  driver_.find<platform::TextField>(platform::Query::identifier("password"))->setText(SimWorld::kPassword);
  auto tick = driver_.find<platform::Button>(platform::Query::identifier("agree"));
  // The box may already be ticked when the window opens, so it is tapped only when it is not
  // selected.
  if (!tick->isSelected()) driver_.tap(tick);
  step(std::string("the player types ") + SimWorld::kPlayer +
       " and the password on the password page, ticks the agreement "
       "and taps login");
  // Counted before the tap because the record keeps earlier logins. On the second login of a
  // session the count may start at 1, and only a second call means this login went through.
  const std::size_t publisherLogins = world_.publisher().calls(PublisherSim::kLoginPath).size();
  driver_.tap(driver_.findById("login"));

  const platform::Query form = platform::Query::className("WCLoginRzView");
  auto loggedIn = [&] { return world_.publisher().calls(PublisherSim::kLoginPath).size() > publisherLogins; };
  // The server decides which windows follow and in what order, so each pass waits for whichever
  // comes next and deals with that one. An account that needs none of them leaves on the first
  // pass.
  for (;;) {
    if (!waitFor([&] {
          return loggedIn() || driver_.exists(form) || driver_.exists(SimWorld::kNotice) ||
                 driver_.exists(SimWorld::kFirstSub);
        }))
      return fail("the login went nowhere");
    if (driver_.exists(form)) {
      step("the account has no real name yet: the real-name form asks for one");
      auto rz = driver_.find<channel::WCLoginRzView>(form);
      rz->nameF.lock()->setText(SimWorld::kRealName);
      rz->codeF.lock()->setText(SimWorld::kIdNumber);
      step(std::string("the player fills in ") + SimWorld::kRealName + ", ID number " + SimWorld::kIdNumber +
           ", and submits");
      driver_.tap("提交认证");
      // The form must be gone before the next pass, which would otherwise find it still there and
      // fill it in again. The notice and the sub-account list are waited out for the same reason.
      if (!waitFor([&] { return !driver_.exists(form); })) return fail("the real-name form stayed");
    } else if (driver_.exists(SimWorld::kNotice)) {
      step(std::string("the server's notice: ") + SimWorld::kNotice + "; the player closes it");
      driver_.tap("我知道了");
      if (!waitFor([&] { return !driver_.exists(SimWorld::kNotice); })) return fail("the notice stayed");
    } else if (driver_.exists(SimWorld::kFirstSub)) {
      step(std::string("the sub-account list: the player picks ") + SimWorld::kFirstSub);
      driver_.tap(SimWorld::kFirstSub);
      if (!waitFor([&] { return !driver_.exists(SimWorld::kFirstSub); })) return fail("the sub-account list stayed");
    } else {
      // The wait has ended and none of the three windows is up, so the publisher's login call is
      // what ended it.
      return true;
    }
  }
}

// Waits up to 10 seconds and tells how long the window took, counted from the moment the caller
// passes in: the launch or the logout. The time is rounded to a tenth, so 1.04 reads "1.0".
bool Player::awaitLoginWindow(platform::TimePoint since, const std::string& when) {
  if (!waitFor([&] { return driver_.exists(kPasswordTab); }, 10)) return fail("no login window opened " + when);
  char waited[32];
  std::snprintf(waited, sizeof waited, "%.1f", secondsSince(since));
  step("the channel's login window opens " + when + " (" + waited + " s later)");
  return true;
}

bool Player::logIn() {
  try {
    // The driver and its lookups can throw when a control is missing; caught here, that becomes a
    // failure that names the login window.
    if (!playLoginWindow()) return false;
  } catch (const std::exception& e) {
    return fail(std::string("the login window could not be played: ") + e.what());
  }
  const auto logins = world_.aggregation().logins();
  if (logins.empty()) return fail("the aggregation server verified no login");
  // A token is a secret over the player's shoulder too: its first characters tell one login from the next.
  const std::string& token = logins.back().userToken;
  // A token of more than six characters is cut and marked: "abcdefgh" is told as "abcdef…", while
  // "abc" is told whole.
  step("the aggregation server verified the channel login of " + logins.back().uid + " (user token " +
       token.substr(0, 6) + (token.size() > 6 ? "…" : "") + ")");
  // back() has something to return: playLoginWindow succeeds only after the publisher's record of
  // login calls has grown.
  const auto call = world_.publisher().calls(PublisherSim::kLoginPath).back();
  step("the publisher logged " + call.params["uid"].stringValue() + " in and answered the game page's URL");
  return enterGame();
}

// The page loads and its script speaks: the role on a first visit, then entering the game.
bool Player::enterGame() {
  // Waits for a role report beyond those already told. If the first visit left 2, a later login
  // needs a third before the game counts as entered.
  if (!waitFor([&] { return world_.aggregation().roleReports().size() > roleReportsSeen_; }, 30))
    return fail("the game page sent no role event (" + std::string(gameHidden() ? "hidden" : "shown") + ", " +
                (gamePage() ? shortURL(gamePage()->URL()) : std::string("no page")) + ")");
  // The page posts its events one after the other; the second follows at once.
  waitFor([] { return false; }, 1);
  auto page = gamePage();
  tellMessages();
  step("the game page is shown: " + (page ? shortURL(page->URL()) : std::string()) + " (\"" +
       (page ? page->title() : "") + "\")");
  const auto reports = world_.aggregation().roleReports();
  for (std::size_t i = roleReportsSeen_; i < reports.size(); ++i)
    step("  the reporting gateway heard a role report: " + reports[i].roleName + " (role " + reports[i].roleId +
         ", level " + reports[i].roleLevel + ") on " + reports[i].serverName + " for " + reports[i].uid);
  // Moved on only after the new reports are printed, so the next login neither repeats them nor
  // takes them for its own.
  roleReportsSeen_ = reports.size();
  step("  the channel server has " + std::to_string(world_.channel().roleReports().size()) + " role report(s)");
  return !gameHidden();
}

// The channel's online-time timer reports while the player plays; the story tells each
// report as it goes out (OnlineTimeStory).
bool Player::playAWhile() {
  const auto every = std::chrono::duration_cast<std::chrono::seconds>(channel::CXRHelperBtn::kTimerInterval).count();
  // Passing here without a check keeps the real-clock run going: the minutes of play are skipped,
  // not failed.
  if (!platform::currentClock().isVirtual()) {
    // Minutes on the real clock would be minutes of the person's time.
    step("the online-time timer reports every " + std::to_string(every) +
         " s of play; on the real clock the demo does not wait for it (corv demo without --web-engine shows it)");
    return true;
  }
  // Reports sent before this point, such as during the login, are left out of the count expected
  // below.
  const std::size_t reports = world_.channel().calls(channel::WCApi::Path::kSetTime).size();
  step("the player plays for " + std::to_string(kPlayMinutes) + " minutes");
  waitFor([] { return false; }, kPlayMinutes * 60.0);
  // Whole intervals only, as the division drops the rest: an interval of 60 s would give 300 / 60
  // = 5 reports, one of 70 s gives 4. More than expected is accepted, fewer is a failure.
  const std::size_t expected = static_cast<std::size_t>(kPlayMinutes * 60 / every);
  if (world_.channel().calls(channel::WCApi::Path::kSetTime).size() < reports + expected)
    return fail("the online-time timer did not report every " + std::to_string(every) + " s of play");
  return !gameHidden() || fail("the game page went away while the player played");
}

// The player taps the page's shop button; the page posts "CorvSDKPay", the shell makes
// the publisher's order and the aggregation order, and the channel's pay screen opens.
bool Player::buy(bool withWallet) {
  // Empty for a coin purchase. When filled, the wallet lives until buy returns, long enough to
  // answer the payment and send the player back.
  std::optional<sim::WalletApp> wallet;
  if (withWallet) {
    wallet.emplace(platform::Process::current());
    wallet->setScript({.outcome = sim::WalletApp::Outcome::Paid});
  }
  // Both counts are taken before the shop button is tapped, so that an order or a result from the
  // purchase before is not told as this one's.
  const std::size_t recharges = recharges_.size();
  const std::size_t orders = world_.aggregation().orders().size();
  auto page = gamePage();
  if (!page || gameHidden()) return fail("no game page to buy in");
  step("the player taps \"Buy 60 gems for 6 yuan\" in the game page");
  page->evaluateJavaScript(SampleGamePage::kTapShopButton);
  // The button alone does not do: the pay ways must be listed too, since the wallet purchase picks
  // one of them next.
  if (!waitFor(
          [&] { return driver_.exists(platform::Query::identifier("payBtn")) && driver_.exists(SimWorld::kCoinWay); }))
    return fail("the pay screen did not open with its pay ways");
  driver_.settle();
  tellMessages();
  if (!world_.publisher().orders().empty())
    step("  the publisher created order " + world_.publisher().orders().back().orderId);
  // Told only when the aggregation server has a new order; a missing one does not stop the
  // purchase here.
  if (world_.aggregation().orders().size() > orders) {
    const auto order = world_.aggregation().orders().back();
    step("  the aggregation server created order " + order.orderId + " for " + order.goodsName);
  }
  step("the channel's pay screen: list price " + label("moneyL") + ", to pay " + label("realMoneyL") + " " +
       label("discountL") + ", balance " + coins() + " platform coins");
  if (!withWallet) {
    step("the player pays with platform coins");
    driver_.tap(driver_.findById("payBtn"));
  } else {
    driver_.tap(SimWorld::kWalletWay);
    driver_.settle();
    step(std::string("the player picks ") + SimWorld::kWalletWay + ": to pay " + label("realMoneyL") + "; pays");
    driver_.tap(driver_.findById("payBtn"));
    // The wallet road has one more screen than the coin road: the result panel has to be closed
    // before the game is waited on.
    if (!waitFor([&] { return driver_.exists("返回游戏"); })) return fail("no result panel after the wallet");
    if (!wallet->launches().empty())
      step("  the wallet app paid the signed order and opened the game again with the result");
    step("the result panel says " +
         driver_.find<platform::Label>(platform::Query::identifier("WCPayNoticeView.status"))->text() +
         "; the player taps 返回游戏");
    driver_.tap("返回游戏");
  }
  // The list must have grown since the start of this purchase, so the coin purchase's result
  // cannot stand in for the wallet's.
  if (!waitFor([&] { return recharges_.size() > recharges; })) return fail("the game heard no recharge result");
  const platform::Value& heard = recharges_.back();
  step("the game hears the recharge result: " + heard.toJSON() + "; balance now " + coins() + " platform coins");
  // The payment SDK takes a new order only two seconds after the last one.
  waitFor([] { return false; }, 3);
  return heard["error"].intValue() == 0;
}

// After a logout the login window opens 1 s later and waits: no login goes out until
// the player logs in again.
bool Player::logoutAndBack(const std::string& how, const std::function<void()>& logout) {
  // Taken before the logout, so that a login sent at any time from then to the end of the watch
  // shows up as a difference.
  const std::size_t channelLogins = world_.channel().calls(channel::WCApi::Path::kLogin).size();
  logout();
  // The clock is read once logout has returned, so the time told for the login window includes the
  // wait for the game page to hide.
  const platform::TimePoint loggedOut = platform::currentClock().now();
  if (!waitFor([&] { return gameHidden(); }, 5)) return fail("the game stayed after the logout " + how);
  step("the game page is hidden");
  if (!awaitLoginWindow(loggedOut, "after the logout " + how)) return false;
  // The condition is never true, so the full 5 seconds pass; ending early would prove nothing
  // about a login that comes late.
  waitFor([] { return false; }, kWatchSeconds);
  if (world_.channel().calls(channel::WCApi::Path::kLogin).size() != channelLogins)
    return fail("the login window logged the account in by itself");
  step("the login window waits for the player: it logs nobody in by itself (watched for " +
       std::to_string(static_cast<int>(kWatchSeconds)) + " s)");
  return logIn();
}

bool Player::openUserCenter() {
  auto helper = channel::CXRHelperBtn::shared();
  // The button belongs to the running game, so after a logout this works only once logIn has
  // brought the player back.
  if (!helper || helper->isHidden()) return fail("no helper button on the game");
  step("the player taps the floating helper button");
  try {
    driver_.tap(helper);
    // The logout entry's title is the sign that the center is open; the logout that follows in
    // play taps the same title.
    if (!waitFor([&] { return driver_.exists(channel::WCSuLogoutStarter::kLogoutTitle); }))
      return fail("the user center did not open");
    driver_.settle();
  } catch (const std::exception& e) {
    return fail(std::string("the helper button could not be tapped: ") + e.what());
  }
  step("the user center is open: tabs 我的, 福利, 任务, 攻略, 客服");
  return playUserCenterVisit(world_, driver_);
}

bool Player::play() {
  const platform::TimePoint launched = platform::currentClock().now();
  // Comes before the first wait, while the client has not yet been let run from here, so the
  // page's first messages are overheard too.
  listenIn();
  if (!init()) return false;
  // A chain that stops at the first failure: each stage needs the screen the one before it leaves
  // behind.
  if (!awaitLoginWindow(launched, "after the launch") || !logIn() || !playAWhile()) return false;

  bool paid = buy(false);
  // buy stands first, so the wallet purchase is played even when the coin purchase failed. A
  // failed purchase does not end the session; it only makes the final answer false.
  paid = buy(true) && paid;

  bool ok = logoutAndBack("through CorvSuperSDK logout", [] {
    step("the game's code calls CorvSuperSDK logout (the page itself posts no logout)");
    app::CorvSuperSDK::shareCorvSuperSDK().logout();
  });
  // From here each step runs only if the one before succeeded: the user center needs the player
  // logged in again, and the second logout is tapped inside it.
  ok = ok && openUserCenter();
  ok = ok && logoutAndBack("from the user center", [this] {
         step(std::string("the player taps ") + channel::WCSuLogoutStarter::kLogoutTitle + " in the user center");
         driver_.tap(channel::WCSuLogoutStarter::kLogoutTitle);
       });
  if (ok) step("the player is back in the game as " + aggregation::TesselSDK::defaultInstance().userId());
  return ok && paid;
}

}  // namespace

// Installs itself as the one wait watcher, replacing any set before. While it lives, each waitFor
// tells new reports, whichever road is waiting.
OnlineTimeStory::OnlineTimeStory(SimWorld& world) : world_(world) {
  setWaitWatcher([this] { tell(); });
}

// The watcher holds a pointer to this object, so it is taken away here; a later waitFor would
// otherwise call into an object that is gone.
OnlineTimeStory::~OnlineTimeStory() { setWaitWatcher({}); }

void OnlineTimeStory::tell() {
  const auto reports = world_.channel().calls(channel::WCApi::Path::kSetTime);
  const auto every = std::chrono::duration_cast<std::chrono::seconds>(channel::CXRHelperBtn::kTimerInterval).count();
  // told_ marks the first report not yet told, so calling tell again by hand, as playPlayTimeEnd
  // does, repeats nothing.
  for (; told_ < reports.size(); ++told_) {
    const sim::ChannelCall& report = reports[told_];
    const std::string player = report.params["n"].stringValue();
    std::string counted;
    // The day's total is added only when the server knows the account; otherwise the line ends
    // after the server's answer.
    if (auto account = world_.channel().account(player))
      counted = "; today's play so far: " + std::to_string(account->onlineSeconds) + " s";
    step("  online time reported: " + std::to_string(every) + " s more for " + player + ", the channel server says \"" +
         report.reply["b"].stringValue() + "\"" + counted);
  }
}

// Returns true on the real clock without playing, so a skipped road does not count as a failed
// one. Otherwise it needs a game in progress whose timer is still running.
bool playPlayTimeEnd(SimWorld& world, OnlineTimeStory& reports) {
  if (!platform::currentClock().isVirtual()) return true;  // the next report is minutes away (see playAWhile)
  step("the channel server ends the day's play: it answers the next online-time report that today's time is used up");
  world.channel().setPlayTimeOver(true);
  // Only told reports are counted here. The failure branch compares with this number to say
  // whether the report or the screen was missing.
  const std::size_t before = reports.told();
  platform::UIDriver driver;
  const platform::Query screen = platform::Query::className("WCGameOverView");
  const auto every = std::chrono::duration_cast<std::chrono::seconds>(channel::CXRHelperBtn::kTimerInterval).count();
  // One whole interval must fit in, since the last report may have gone out just before; the 10
  // seconds leave room for the answer and the screen. An interval of 60 s would give a wait of 70
  // s.
  if (!waitFor([&] { return driver.exists(screen); }, static_cast<double>(every) + 10)) {
    // Brings told() up to date first, so a report that came in at the last moment is counted in
    // the reason given.
    reports.tell();
    return fail(reports.told() > before ? "the day's end was reported, but no play-time end screen came up"
                                        : "no online-time report reached the server after the day's end");
  }
  reports.tell();
  driver.settle();
  // The screen's class alone does not pass; its title and message must both be on view.
  if (!driver.exists(channel::WCGameOverView::kTitle) || !driver.exists(channel::WCGameOverView::kMessage))
    return fail("the play-time end screen does not say why");
  step(std::string("the play-time end screen covers the game: \"") + channel::WCGameOverView::kTitle + "\", \"" +
       channel::WCGameOverView::kMessage + "\"");
  return true;
}

// The last stop for exceptions that the login and the helper button do not catch themselves, such
// as a missing shop or pay button. The player is built here, so the recharge observer lasts
// exactly as long as this call.
bool playPlayerRoads(SimWorld& world, app::AppDelegate& delegate) {
  Player player(world, delegate);
  try {
    return player.play();
  } catch (const std::exception& e) {
    // The driver throws when the player could not do what the road asks (a button
    // missing, covered or hidden): the road stops there.
    step(std::string("!! the player is stuck: ") + e.what());
    return false;
  }
}

}  // namespace corv
