/*
 * Turns what happens on the client's screens into story lines for the player. Three sources feed
 * it: notifications from the aggregation SDK, views as they enter a window, and a repeated look at
 * the screen by watch(). Each source ends in tell(), which prints a line or holds it back. The
 * looks work by comparison: what was last seen is remembered in members and a difference is told,
 * so a member must be updated in the same look that tells its change. The constructor comes before
 * the application's launch, launched() after it, and the watch() calls follow on the main queue.
 */
#include "tools/corv/RunConsole.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "aggregation/core/SDKCooperater.h"
#include "aggregation/core/TesselSDK.h"
#include "app/AppDelegate.h"
#include "app/CorvGameView.h"
#include "app/MyViewController.h"
#include "app/views/CorvSuperSDKAlertView.h"
#include "channel/center/WCGameOverView.h"
#include "channel/center/WCSuTabBarVC.h"
#include "channel/center/ledger/WCSuBillVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/ui/WCRefreshViewController.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewEntry.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "sim/wallet/WalletApp.h"
#include "tools/corv/ConsoleScreen.h"
#include "tools/corv/DemoSteps.h"
#include "tools/corv/GameMessages.h"
#include "tools/corv/LogWatch.h"

namespace corv {

namespace {

using platform::Query;
using platform::View;

// The login window's tabs, and its tab with the account and password fields.
constexpr const char* kLoginTabs[] = {"验证码登录", "密码登录", "一键注册"};
// The two names under which the real-name form's story tells the player to type.
constexpr const char* kRealNameField = "真实姓名";
constexpr const char* kIdNumberField = "身份证号码";
// The channel SDK's toasts carry this identifier.
constexpr const char* kToastIdentifier = "CXRMessage";
// tellCodes takes a label that begins with this text for the row of a claimed pack.
constexpr const char* kCodePrefix = "礼包码：";
// The ledger scene and tellLedger must find the same table, so both look it up by this identifier.
constexpr const char* kLedgerTable = "WCSuBillVC.tableView";
// How many looks (a fifth of a second each) a loaded web page may take to show its title.
constexpr int kLooksForATitle = 5;

// A screen that changes while it is read: the next look tells it.
void lookFailed(const std::exception& e) {
  // Goes to the log and not to the story, because a failed look is no event for the player.
  platform::log(platform::LogLevel::Info, "corv run", std::string("a look at the screen failed: ") + e.what());
}

// The ledger screen that holds the table, when one shows.
channel::WCSuBillVC* ledgerOf(const View* table) {
  // The controller hangs on some view above the table, so the search climbs through the
  // superviews. A null table, or a climb that passes the topmost view, gives null.
  for (const View* v = table; v; v = v->superview())
    if (auto* ledger = dynamic_cast<channel::WCSuBillVC*>(v->viewController())) return ledger;
  return nullptr;
}

// The texts an alert view shows and the buttons it offers ("tap 确定"), as the player reads them.
std::pair<std::vector<std::string>, std::vector<std::string>> alertParts(const View& alert) {
  // Both lists keep the order in which the walk meets the views, parents before their children.
  std::vector<std::string> texts, taps;
  std::function<void(const View&)> gather = [&](const View& v) {
    // Leaves out the whole branch: what lies under a hidden view is not seen either, whatever its
    // own flag says.
    if (v.isHidden()) return;
    if (dynamic_cast<const platform::Button*>(&v)) {
      // A button without a name is left out, since the player would have nothing to type after
      // "tap".
      if (std::string name = controlName(v); !name.empty()) taps.push_back("tap " + name);
    } else if ((dynamic_cast<const platform::Label*>(&v) || dynamic_cast<const platform::TextView*>(&v)) &&
               !v.isPart() && !v.displayedText().empty()) {
      texts.push_back("\"" + std::string(platform::trimmed(v.displayedText())) + "\"");
    }
    // Runs for buttons as well as for plain containers, so a control nested inside another view is
    // still reached.
    for (const auto& sub : v.subviews()) gather(*sub);
  };
  gather(alert);
  return {texts, taps};
}

// Expects the texts already quoted and the taps already worded. With texts "A" and "B" and one
// button 确定 it gives: an alert: "A", "B"; tap 确定. Without buttons the part from the semicolon on
// falls away.
std::string alertStory(std::vector<std::string> texts, const std::vector<std::string>& taps) {
  return "an alert: " + platform::joined(texts, ", ") + (taps.empty() ? "" : "; " + platform::joined(taps, ", "));
}

}  // namespace

void narrate(const std::string& text) {
  // Flushed line by line: when standard output is a pipe or a file it is buffered in blocks, and
  // the story would otherwise lag behind the player's commands.
  std::printf("[corv] %s\n", text.c_str());
  std::fflush(stdout);
}

RunConsole::RunConsole(app::AppDelegate& delegate, std::optional<SimAccounts> accounts, bool walletApp,
                       std::shared_ptr<LogWatch> log, Hooks hooks)
    : delegate_(delegate),
      accounts_(std::move(accounts)),
      walletApp_(walletApp),
      log_(std::move(log)),
      hooks_(std::move(hooks)) {
  // The order matters at the end: the view listener calls back into this object, so it is set once
  // the wallet, the scenes and the notifications are in place.
  installWallet(walletApp_);
  buildScenes();
  hearNotifications();
  platform::setViewEntryListener([this](View& view) { viewEntered(view); });
}

// Two things can still call into a console that is going: a look already posted to the main queue,
// which the cleared flag turns away, and the view listener, which is global to the platform and
// must not keep its pointer to this object.
RunConsole::~RunConsole() {
  *alive_ = false;
  platform::setViewEntryListener({});
}

// While holding_ is set, lines wait in held_ in the order they were told, so that they can follow
// something else that has to be printed first.
void RunConsole::tell(const std::string& line) {
  if (holding_)
    held_.push_back(line);
  else
    narrate(line);
}

// The exchange empties held_ before the first line is printed, so a second flush repeats nothing.
// holding_ stays as it is: if it is still set, later lines are held again.
void RunConsole::flushHeld() {
  for (const std::string& line : std::exchange(held_, {})) narrate(line);
}

std::vector<std::string> RunConsole::textsTopDown(const std::string& identifier) const {
  auto views = driver_.findAll(Query::identifier(identifier));
  // The views may sit in different parents, so their tops are compared after conversion out of
  // their own coordinates. Frames taken as they stand would compare positions within unrelated
  // parents.
  auto top = [](const std::shared_ptr<View>& v) { return v->convertRectToView(v->bounds(), nullptr).origin.y; };
  // The order found in the view tree need not be the order on the screen, and the story counts
  // from the top ("领取 N claims the Nth"). Views at the same height keep the order in which they
  // were found.
  std::stable_sort(views.begin(), views.end(), [&](const auto& a, const auto& b) { return top(a) < top(b); });
  std::vector<std::string> texts;
  for (const auto& view : views) texts.push_back(view->displayedText());
  return texts;
}

// Takes the first view found. A missing view and an empty one both give an empty string, which the
// scenes read as "not filled in yet".
std::string RunConsole::text(const std::string& identifier) const {
  for (const auto& view : driver_.findAll(Query::identifier(identifier))) return view->displayedText();
  return {};
}

// Follows the chain of presented controllers from each window's root, so the user center counts as
// open also while it presents something on top of itself.
bool RunConsole::userCenterOpen() const {
  for (const auto& window : platform::Application::sharedApplication().windows())
    for (auto vc = window->rootViewController(); vc; vc = vc->presentedViewController())
      if (std::dynamic_pointer_cast<channel::WCSuTabBarVC>(vc)) return true;
  return false;
}

std::string RunConsole::loginWindowStory() const {
  std::string tab;
  for (const char* title : kLoginTabs)
    for (const auto& view : driver_.findAll(Query::text(title)))
      if (auto button = std::dynamic_pointer_cast<platform::Button>(view); button && button->isSelected()) tab = title;
  std::string story = "the login window is open";
  // The window logs the last account in by itself when it opens (the automatic login).
  channel::ShareVale& share = channel::ShareVale::sharedInstance();
  // Read as a copy before the test below. The automatic login is announced when the style says
  // logged in, the player has not turned it off, and both a name and a password are saved and not
  // empty; failing one of these, the story goes on to the hint for logging in by hand.
  const std::optional<std::string> saved = share.userName();
  if (share.loginStyle() == channel::ShareVale::kLoginStyleLoggedIn && !share.isNotAutoLogin() && saved &&
      !saved->empty() && share.passWord() && !share.passWord()->empty())
    return story + " and logs the saved account " + *saved +
           " in by itself (the automatic login: 自动登录 on the mine page turns it off)";
  // A window with the password tab selected and the box ticked reads: the login window is open on
  // its 密码登录 page, 同意协议 ticked, and then the login hint. A tab or box that is not found just drops
  // its phrase.
  if (!tab.empty()) story += " on its " + tab + " page";
  if (auto agree = driver_.findAll(Query::identifier("agree")); !agree.empty())
    if (auto box = std::dynamic_pointer_cast<platform::Button>(agree.front()))
      story += std::string(", 同意协议 ") + (box->isSelected() ? "ticked" : "not ticked");
  return story + ": " + loginHint();
}

void RunConsole::buildScenes() {
  // These helpers are local, while the scenes outlive this method, so the scenes that use them
  // capture them by copy. Capturing them by reference would leave the scenes with dangling
  // references.
  auto realNameForm = [this] { return driver_.exists(Query::className("WCLoginRzView")); };
  auto notice = [this] { return driver_.exists(Query::identifier("noticeClose")); };
  // A list is told once its rows are filled in.
  auto subAccounts = [this] {
    return driver_.exists(Query::identifier("WCSubView")) && driver_.exists(Query::identifier("WCSubViewCell.nameL"));
  };
  // Gives -1 when no table shows and 0 for a table that is still empty; the ledger scene needs to
  // tell the two apart.
  auto ledgerRows = [this] {
    auto tables = driver_.findAll(Query::identifier(kLedgerTable));
    auto table = tables.empty() ? nullptr : std::dynamic_pointer_cast<platform::TableView>(tables.front());
    return table ? table->numberOfRowsInSection(0) : -1;
  };
  // Each scene has a test for being present, a story for when it appears and, optionally, one for
  // when it goes; an empty last entry means it goes without a word. The test receives the previous
  // look's answer. The list's order is the order of telling when several scenes appear in one
  // look, so the login window comes before the steps that cover it.
  scenes_ = {
      // The steps after the login cover the window's page for a moment each: the window
      // is open until all of them are done.
      {[=, this](bool) {
         return driver_.exists(kLoginTabs[1]) || realNameForm() || notice() || subAccounts();
       },
       [this] { return loginWindowStory(); },
       {}},
      {[=](bool) { return realNameForm(); },
       [this] {
         std::string story = std::string("the real-name form asks for a real name and an ID number: type ") +
                             kRealNameField + " NAME, type " + kIdNumberField + " NUMBER, tap 提交认证";
         if (accounts_ && !accounts_->realName.empty())
           story += " (the simulators take " + accounts_->realName + " with ID number " + accounts_->idNumber +
                    ", the one identity their register holds)";
         return story;
       },
       [] { return std::string("the real-name form is done"); }},
      {[=](bool) { return notice(); },
       [this] {
         std::string shown;
         // A notice split over several views is joined without separators, in the order the views
         // are found.
         for (const auto& view : driver_.findAll(Query::identifier("noticeText"))) shown += view->displayedText();
         return "the server's notice: \"" + shown + "\"; tap 我知道了 closes it";
       },
       {}},
      {[=](bool) { return subAccounts(); },
       [this] {
         return "the sub-account list: " + platform::joined(textsTopDown("WCSubViewCell.nameL"), ", ") +
                "; tap NAME plays that one";
       },
       {}},
      {[this](bool) { return driver_.exists(Query::identifier("CXRHelperBtn")); },
       [this] {
         // The exchange returns the old value: false the first time, when the full explanation is
         // given, and true from then on.
         if (std::exchange(helperTold_, true)) return std::string("the floating helper button is back");
         return std::string("the floating helper button is up: tap CXRHelperBtn opens the user center");
       },
       {}},
      {[this](bool) {
         // Waits for the pay ways and the amount as well as the button, because the story is told
         // once and would otherwise quote blanks.
         return driver_.exists(Query::identifier("payBtn")) && driver_.exists(Query::identifier("WCPayCell.nameL")) &&
                !text("realMoneyL").empty();
       },
       [this] {
         // Remembers the count of results so far, to tell a finished order from an abandoned one.
         // If it is 1 when the screen opens and 2 when it closes, the game has had an answer; if
         // it is still 1, the screen closed unpaid.
         rechargesAtPayScreen_ = recharges_;
         const std::vector<std::string> ways = textsTopDown("WCPayCell.nameL");
         return "the channel's pay screen: list price " + text("moneyL") + ", to pay " + text("realMoneyL") + " " +
                text("discountL") + "; pay ways " + platform::joined(ways, ", ") +
                ": tap WAY picks one, tap 立即支付 pays, tap 返回 leaves without paying";
       },
       [this] {
         // A pay screen left by its back button answers the game nothing.
         return recharges_ > rechargesAtPayScreen_
                    ? std::string("the pay screen closes")
                    : std::string("the pay screen closes unpaid: the game hears no result of this order");
       }},
      {[this](bool) { return userCenterOpen(); },
       [this] {
         std::vector<std::string> tabs;
         for (const auto& bar : driver_.findAll(Query::className("TabBar")))
           if (auto tabBar = std::dynamic_pointer_cast<platform::TabBar>(bar))
             for (const auto& button : tabBar->buttons()) tabs.push_back(button->displayedText());
         return "the user center is open: tabs " + platform::joined(tabs, ", ") +
                "; tap a tab's title opens it, tap 返回 closes the user center, tap 退出登录 (on 我的) logs out";
       },
       [] { return std::string("the user center is closed"); }},
      // The ledger is open while its table shows; its rows come a moment later, and go
      // for a moment when the player picks the other tab.
      {[=](bool was) {
         // Opening needs a row, staying open needs just the table. For row counts -1, 0, 20, 0,
         // 15, -1 in successive looks, the ledger is told open at 20, stays open through the
         // second 0, and is told closed at the last -1.
         const int rows = ledgerRows();
         return rows > 0 || (was && rows >= 0);
       },
       [this] {
         auto table = std::dynamic_pointer_cast<platform::TableView>(driver_.findById(kLedgerTable));
         // Hands the table to tellList with its present row count, so that the rows just announced
         // are not told again as a newly loaded page.
         list_ = table;
         listRows_ = table->numberOfRowsInSection(0);
         listAtEnd_ = false;
         std::string name = "ledger";
         if (auto* ledger = ledgerOf(table.get()); ledger && ledger->showL.lock())
           name = ledger->showL.lock()->text() + " ledger";
         // tellLedger compares the chosen tab with this one, so it must name the tab that the
         // story announces.
         ledgerTab_ = channel::WCSuBillVC::kIncomeTitle;
         return "the " + name + ": its " + ledgerTab_ + " list, " + rowCount(listRows_) +
                " so far; tap 支出 lists the spending; scroll moves it down a page, scroll end to its end; "
                "tap 返回 goes back";
       },
       [this] {
         // An empty tab name is how tellLedger knows that no ledger is open.
         ledgerTab_.clear();
         return std::string("the ledger is closed");
       }},
      {[this](bool) { return driver_.exists(Query::identifier("WCSuUserVC.ptbL")) && !text("WCSuUserVC.ptbL").empty(); },
       [this] {
         // Told once the platform-coin balance has a text, which the scene's test waits for; the
         // other fields are read as they stand at that moment.
         return "the mine page: " + text("WCSuUserVC.nameL") + ", " + text("WCSuUserVC.xiaohao_nickL") +
                "; platform coins " + text("WCSuUserVC.ptbL") + ", vouchers " + text("WCSuUserVC.djqL") +
                ", star coins " + text("WCSuUserVC.xinL") + "; phone " + text("WCSuUserVC.mobileL") + ", real name " +
                text("WCSuUserVC.rzL") + "; tap 平台币 opens the platform-coin ledger";
       },
       {}},
      {[this](bool) { return driver_.exists(Query::identifier("WCGiftCell.nameL")); },
       [this] {
         return "the gift packs: " + platform::joined(textsTopDown("WCGiftCell.nameL"), ", ") +
                "; tap 领取 N claims the Nth from the top";
       },
       {}},
      {[this](bool) { return driver_.exists(Query::identifier("WCPingCell.showL")); },
       [this] {
         // Counts the comment rows found in the views at this moment, which is why the story says
         // how many show and not how many there are.
         const std::vector<std::string> shown = textsTopDown("WCPingCell.showL");
         return "the comments: " + rowCount(static_cast<int>(shown.size())) + " show, the first \"" +
                (shown.empty() ? std::string() : shown.front()) +
                "\"; type 请输入评论内容 TEXT writes one, tap WCInputView.emojiBtn opens the emoji keyboard, tap 发送 "
                "posts it";
       },
       {}},
      {[this](bool) { return driver_.exists(Query::className("WCGameOverView")); },
       [] {
         return std::string("the play-time end screen covers the game: \"") + channel::WCGameOverView::kTitle +
                "\", \"" + channel::WCGameOverView::kMessage + "\"";
       },
       {}},
  };
  // One flag for each scene, at the same index. All start false, so whatever is already up at the
  // first look is told as new.
  present_.assign(scenes_.size(), false);
}

void RunConsole::hearNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // A notification's tokens are masked on a terminal, as the SDKs' log is.
  auto shown = [](const platform::Value& info) {
    const std::string json = info.toJSON();
    return ::isatty(STDOUT_FILENO) == 1 ? platform::maskLogSecrets(json) : json;
  };
  // Inside this lambda the name tell is the parameter, which hides the method; the handlers passed
  // in below call the method. They hold a pointer to this console, and their registrations are
  // kept in observations_.
  auto hear = [&](const char* name, std::function<void(const platform::Value&)> tell) {
    observations_.emplace_back(center, center.addObserver(name, [tell = std::move(tell)](const platform::Notification& n) {
                                 tell(n.userInfo);
                               }));
  };
  hear(aggregation::kTesselTPInitDidFinishedNotification, [this](const platform::Value& info) {
    // An error of 0 means success in this notification, and in the login and recharge ones below.
    if (info["error"].intValue() == 0)
      tell("init: the aggregation SDK is ready (channel " +
           std::to_string(aggregation::TesselSDK::defaultInstance().channelType()) + ")");
    else
      tell("init failed: the aggregation SDK says " + info["msg"].description());
  });
  hear(aggregation::kTesselTPLoginNotification, [this](const platform::Value& info) {
    // A login counts when there is no error and there is a uid too; an answer without a uid is
    // told as failed.
    if (info["error"].intValue() == 0 && !info["uid"].stringValue().empty()) {
      // A token is a secret over the player's shoulder too: its first characters tell one login from the next.
      const std::string token = info["user_token"].stringValue();
      // A token abcdefgh is told as abcdef…, and an empty one leaves the whole bracket out.
      tell("the game hears the login: logged in as " + info["uid"].stringValue() +
           (token.empty() ? "" : " (user token " + token.substr(0, 6) + (token.size() > 6 ? "…" : "") + ")") +
           "; the game page loads");
    } else {
      tell("the game hears the login failed (" + info["msg"].description() +
           "); the login window takes another login");
    }
  });
  hear(aggregation::kTesselTPLogoutNotification,
       [this](const platform::Value&) { tell("the game hears the logout: the login window opens again"); });
  hear(aggregation::kTesselTPNotiRecharge, [this, shown](const platform::Value& info) {
    // Counts unpaid results as well as paid ones: the pay screen's closing line asks whether the
    // game was answered, not whether money moved.
    ++recharges_;
    tell("the game hears the recharge result: " + shown(info) +
         (info["error"].intValue() == 0 ? " (paid)" : " (not paid)"));
  });
  hear(aggregation::kTesselTPRealAuthNotification,
       [this, shown](const platform::Value& info) { tell("the game hears the real-name result: " + shown(info)); });
  hear(aggregation::kTesselTPPauseOverNotification, [this, shown](const platform::Value& info) {
    tell("the game hears that the play time is over: " + shown(info));
  });
}

void RunConsole::launched() {
  // The window and its root controller have to exist by now, so this is called after the
  // application's launch. If the shell is not found, null is passed on, and tellMessages copes
  // with having nothing to listen to.
  auto root = delegate_.window
                  ? std::dynamic_pointer_cast<app::MyViewController>(delegate_.window->rootViewController())
                  : nullptr;
  overheard_ = OverheardMessages::listenIn(root ? root->gameView : nullptr);
}

std::string RunConsole::loginHint() const {
  if (!accounts_)
    return "login ACCOUNT PASSWORD logs in (the bundle's servers decide which accounts they accept)";
  // When accounts are given there must be at least one, because the hint opens with the first. Two
  // accounts a/1 and b/2 give "login a 1 logs in with the account the simulators accept; so does
  // login b 2".
  std::string hint = "login " + accounts_->accounts.front().name + " " + accounts_->accounts.front().password +
                     " logs in with the account the simulators accept";
  for (std::size_t i = 1; i < accounts_->accounts.size(); ++i)
    hint += "; so does login " + accounts_->accounts[i].name + " " + accounts_->accounts[i].password;
  return hint;
}

std::shared_ptr<platform::WebView> RunConsole::shownGamePage() const {
  auto root = delegate_.window
                  ? std::dynamic_pointer_cast<app::MyViewController>(delegate_.window->rootViewController())
                  : nullptr;
  // The outer gameView is the shell's view and the inner one is the web page in it. The page
  // counts as shown when the outer view is not hidden and the inner one has been made.
  if (root && root->gameView && !root->gameView->isHidden() && root->gameView->gameView) return root->gameView->gameView;
  return nullptr;
}

// An empty string stands for a hidden page, so watch() can follow showing, hiding and a change of
// address with a single comparison.
std::string RunConsole::gamePageURL() const {
  auto page = shownGamePage();
  return page ? page->URL() : std::string();
}

void RunConsole::viewEntered(View& view) {
  // Held weakly, so that waiting for the look does not keep alive a view that is removed in the
  // meantime.
  entered_.push_back(view.weak_from_this());
  // One posted look serves every view that enters before it runs.
  if (lookPosted_) return;
  lookPosted_ = true;
  // What a toast or an alert shows is set once it is in its window: looked at when the
  // turn that added it is over.
  platform::mainQueue()->async([this, alive = std::weak_ptr<bool>(alive_)] {
    if (auto live = alive.lock(); live && *live) lookAtEntered();
  });
}

void RunConsole::lookAtEntered() {
  // Cleared before the views are looked at, and the list is moved out first: a view that enters
  // during the look then goes into a fresh list and posts a look of its own, without disturbing
  // the loop.
  lookPosted_ = false;
  auto entered = std::move(entered_);
  entered_.clear();
  for (const auto& weak : entered) {
    auto view = weak.lock();
    // A view that came and went within the same turn was never there for the player to see.
    if (!view || !view->window()) continue;
    if (view->accessibilityIdentifier() == kToastIdentifier) {
      // The words are in the toast's subviews, so their texts are put together.
      std::string shown;
      for (const auto& sub : view->subviews()) shown += sub->displayedText();
      tell("the screen shows \"" + shown + "\"");
      continue;
    }
    // The shell's own alert: its title and its whole message.
    if (auto* alert = dynamic_cast<app::CorvSuperSDKAlertView*>(view.get())) {
      // The title and message come from the alert itself; alertParts supplies just the buttons,
      // hence its second half.
      std::vector<std::string> texts{"\"" + std::string(platform::trimmed(alert->titleText())) + "\""};
      if (!alert->messageText().empty()) texts.push_back("\"" + alert->messageText() + "\"");
      tell(alertStory(texts, alertParts(*view).second));
      continue;
    }
    // The payment SDK's own alert view.
    if (view->className() == "APayAlertView") {
      // Recognised by its class name, so here both the texts and the buttons are gathered from
      // what the view shows.
      auto [texts, taps] = alertParts(*view);
      tell(alertStory(texts, taps));
      continue;
    }
    // An alert's view comes in inside its presentation's container.
    std::function<platform::AlertController*(View&, int)> alertIn = [&](View& v, int depth) -> platform::AlertController* {
      // The depth limits the search: called with 2, it tests the entered view, its subviews and
      // theirs, and goes no deeper.
      if (auto* alert = dynamic_cast<platform::AlertController*>(v.viewController())) return alert;
      if (depth == 0) return nullptr;
      for (const auto& sub : v.subviews())
        if (auto* found = alertIn(*sub, depth - 1)) return found;
      return nullptr;
    };
    // Other views that enter are passed over here; the scenes notice screens by looking for them.
    if (auto* alert = alertIn(*view, 2)) {
      std::vector<std::string> taps;
      for (const auto& action : alert->actions()) taps.push_back("tap " + action->title());
      tell("an alert: \"" + alert->title() + "\"" + (alert->message().empty() ? "" : ", \"" + alert->message() + "\"") +
           (taps.empty() ? "" : "; " + platform::joined(taps, ", ")));
    }
  }
}

void RunConsole::tellMessages() {
  if (!overheard_) return;
  // messagesTold_ is the index of the first message not told yet, so each look carries on where
  // the last one stopped.
  for (; messagesTold_ < overheard_->heard.size(); ++messagesTold_)
    tell(describePageMessage(overheard_->heard[messagesTold_]));
}

void RunConsole::tellList() {
  auto list = list_.lock();
  auto table = std::dynamic_pointer_cast<platform::TableView>(list);
  // A list that has been destroyed or taken off its window is left alone, with the remembered
  // values unchanged.
  if (!table || !table->window()) return;
  const int rows = table->numberOfRowsInSection(0);
  auto footer = table->refreshFooter();
  const bool atEnd = footer && footer->state() == platform::RefreshState::NoMoreData;
  // Growth from 20 rows to 40 is a next page. Growth from 0 to 15 is a list being filled again, so
  // it is not told.
  if (rows > listRows_ && listRows_ > 0) tell("the list loads its next page: " + rowCount(rows));
  // Told on the change alone, and after the growth above, so a last page is announced before the
  // end it brings.
  if (atEnd && !listAtEnd_)
    tell("the list is at its end: " + rowCount(rows) + ", then \"" +
         channel::WCRefreshViewController::kNoMoreDataTitle + "\"");
  listRows_ = rows;
  listAtEnd_ = atEnd;
}

// The ledger's other tab: told once its first page is in (or it has none).
void RunConsole::tellLedger() {
  // The ledger scene sets this name on opening and clears it on closing, so there is nothing to
  // compare outside a ledger.
  if (ledgerTab_.empty()) return;
  auto tables = driver_.findAll(Query::identifier(kLedgerTable));
  auto table = tables.empty() ? nullptr : std::dynamic_pointer_cast<platform::TableView>(tables.front());
  auto* ledger = table ? ledgerOf(table.get()) : nullptr;
  auto now = ledger ? ledger->nowBtn.lock() : nullptr;
  // The other tab's rows stay until the chosen tab's first page comes (or fails).
  if (!now || now->displayedText() == ledgerTab_ || ledger->isLoadingFirstPage()) return;
  const int rows = table->numberOfRowsInSection(0);
  // The row count is reset along with the tab. Going from 20 income rows to 35 spending rows would
  // otherwise make tellList announce a next page of the old list.
  ledgerTab_ = now->displayedText();
  list_ = table;
  listRows_ = rows;
  listAtEnd_ = false;
  tell("the ledger lists its " + ledgerTab_ + ": " +
       (rows == 0 ? std::string("nothing") : rowCount(rows) + " so far"));
}

void RunConsole::tellCodes() {
  for (const auto& view : driver_.findAll(Query::className("Label"))) {
    const std::string shown = view->displayedText();
    // Searching backwards from position 0 can match at the very start and nowhere else. Codes are
    // remembered by their text for the life of the console, so a row that is scrolled away and
    // back is not told twice.
    if (shown.rfind(kCodePrefix, 0) != 0 || codesTold_.count(shown)) continue;
    codesTold_.insert(shown);
    tell("the pack is claimed: its row shows " + shown + " with 复制");
  }
}

// A web page other than the game's in front (an article, the customer-service page).
void RunConsole::tellWebPage() {
  std::shared_ptr<platform::WebView> front;
  const auto game = shownGamePage();
  // The last match wins, so of several web pages the one latest in seenViews() is taken as the
  // front one.
  for (const auto& view : seenViews())
    if (auto page = std::dynamic_pointer_cast<platform::WebView>(view); page && page != game) front = page;
  // Told once it has loaded, with its title (a page just made has not even started, and
  // the title comes a moment after the load); a page without one after a second, as it is.
  const std::string url = front ? front->URL() : std::string();
  if (front && url != shownWebPage_) {
    const bool loaded = !front->isLoading() && front->estimatedProgress() >= 1;
    // Counts looks since the page finished loading and starts over if it is loading again. A page
    // without a title is held back for looks 1 to 4 and told at the fifth.
    webPageLooks_ = loaded ? webPageLooks_ + 1 : 0;
    if (!loaded || (front->title().empty() && webPageLooks_ < kLooksForATitle)) return;
  }
  webPageLooks_ = 0;
  if (!url.empty() && url != shownWebPage_)
    tell("a web page shows: " + pageName(*front) + " (" + shortURL(url) + "); screen lists its buttons");
  // Becomes empty when no such page shows, so opening the same page a second time is told again.
  // The early return above leaves it alone, which keeps an unfinished page pending.
  shownWebPage_ = url;
}

void RunConsole::watch() {
  if (ended_) return;
  // The signal handler does no more than set a flag; this look is where the flag takes effect.
  if (hooks_.interrupted && hooks_.interrupted()) return end("interrupted: the application terminates");
  // The page shows before what it posts, and what it posted before what that led to.
  const std::string page = gamePageURL();
  // A move to another address within the game is told in the same way as the first showing.
  if (page != shownPage_) {
    tell(page.empty() ? "the game page is hidden"
                      : "the game page shows " + page +
                            ": the player is in the game (screen lists its buttons, press TEXT presses one)");
  }
  shownPage_ = page;
  tellMessages();
  try {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
      // Each scene has its own guard, so one that throws does not keep the rest from being looked
      // at.
      try {
        const bool now = scenes_[i].present(present_[i]);
        if (now && !present_[i]) tell(scenes_[i].story());
        if (!now && present_[i] && scenes_[i].gone) tell(scenes_[i].gone());
        // Set after the telling: if a story throws, the old answer stays and the next look tries
        // the scene again.
        present_[i] = now;
      } catch (const std::exception& e) {
        lookFailed(e);
      }
    }
    // The user center's tab in front.
    std::string tab;
    for (const auto& bar : driver_.findAll(Query::className("TabBar")))
      if (auto tabBar = std::dynamic_pointer_cast<platform::TabBar>(bar);
          tabBar && tabBar->selectedIndex() < tabBar->buttons().size())
        tab = tabBar->buttons()[tabBar->selectedIndex()]->displayedText();
    if (!tab.empty() && tab != shownTab_) tell("the user center shows its " + tab + " tab");
    // While the user center is open but its tab bar is not found, the last tab is kept, so its
    // return is not told as a change. Once the center closes the name is cleared, and the next
    // opening tells its tab anew.
    if (!tab.empty() || !userCenterOpen()) shownTab_ = tab;
    if (wallet_ && wallet_->launches().size() > walletLaunches_) {
      // Moves on by one for each look, so two launches between looks are told as two lines, a look
      // apart.
      ++walletLaunches_;
      tell("the wallet app opens with the signed order (the game goes to the background): it pays and the player "
           "comes back to the game");
    }
    // The pay result panel's status may change while it shows (a late answer): told again then.
    const std::string status = text("WCPayNoticeView.status");
    if (!status.empty() && status != resultTold_)
      tell("the result panel says " + status + "; tap 返回游戏 goes back to the game");
    // Becomes empty when the panel goes, so the next payment's panel is told even if it says the
    // same.
    resultTold_ = status;
    // Must run before tellList, which would otherwise measure the new tab's rows against the old
    // tab's count.
    tellLedger();
    tellList();
    tellCodes();
    tellWebPage();
    // The overlays that say what runs ("支付中...") and how it ended.
    std::erase_if(hudsTold_, [](const auto& h) { return h.first.expired(); });
    for (const auto& hud : driver_.findAll(Query::className("ProgressHUD"))) {
      auto overlay = std::dynamic_pointer_cast<platform::ProgressHUD>(hud);
      if (!overlay || !overlay->isShowing() || overlay->text().empty()) continue;
      // The details belong to the comparison, so an overlay that changes them under the same text
      // is told again.
      const std::string said = overlay->text() + (overlay->detailsText().empty() ? "" : " " + overlay->detailsText());
      auto told =
          std::find_if(hudsTold_.begin(), hudsTold_.end(), [&](const auto& h) { return h.first.lock() == overlay; });
      // Compared overlay by overlay: the same words on a new overlay are news, while on the same
      // one they are not.
      if (told != hudsTold_.end() && told->second == said) continue;
      if (told == hudsTold_.end())
        hudsTold_.emplace_back(overlay, said);
      else
        told->second = said;
      tell("the screen shows \"" + said + "\"");
    }
  } catch (const std::exception& e) {
    lookFailed(e);
  }
  // Comes after the screen has been told and stands outside the guard, so a look that fails
  // halfway still passes on the log's lines.
  if (log_)
    for (const std::string& line : log_->take()) tell(line);
}

}  // namespace corv
