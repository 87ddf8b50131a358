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
#include "channel/center/WCGameOverView.h"
#include "channel/center/WCSuTabBarVC.h"
#include "channel/core/ui/WCRefreshViewController.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewEntry.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "sim/wallet/WalletApp.h"
#include "tools/corv/Commands.h"
#include "tools/corv/ConsoleScreen.h"
#include "tools/corv/DemoSteps.h"
#include "tools/corv/GameMessages.h"

namespace corv {

namespace {

using platform::Query;
using platform::View;

// The login window's tab with the account and password fields.
constexpr const char* kConsolePasswordTab = "密码登录";
constexpr const char* kConsoleRealNameField = "真实姓名";
constexpr const char* kConsoleIdNumberField = "身份证号码";
// The channel SDK's toasts carry this identifier.
constexpr const char* kToastIdentifier = "CXRMessage";
constexpr const char* kCodePrefix = "礼包码：";
// How long `screen` and `press` wait for the game page's engine to answer.
constexpr double kPageAnswerSeconds = 3;
// How many pages `scroll end` reads at most, so that a list that never ends lets go.
constexpr int kMostPagesScrolled = 50;

struct ConsoleCommand {
  const char* name;
  const char* synopsis;
  const char* help;
};

constexpr ConsoleCommand kConsoleCommands[] = {
    {"login", "login ACCOUNT PASSWORD", "logs in on the login window's password page"},
    {"type", "type FIELD TEXT", "types TEXT into the field with that placeholder (or identifier), replacing its text"},
    {"tap", "tap TEXT [N]",
     "taps what shows TEXT on screen (or has it as its identifier); when several do, N picks the Nth"},
    {"press", "press TEXT", "presses the game page's button that shows TEXT (or #ID: has that id), as a tap would"},
    {"scroll", "scroll [LIST] [page|end]",
     "moves the front-most list (or the one with identifier LIST) down a page, or to its end"},
    {"screen", "screen [all]", "lists what the front-most screen shows; all: every window, front-most first"},
    {"help", "help", "lists these commands"},
    {"quit", "quit", "ends the run"},
};

// The first word of `text` and the rest, trimmed.
std::pair<std::string, std::string> consoleFirstWord(std::string_view text) {
  text = platform::trimmed(text);
  const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
  return {std::string(text.substr(0, end)), std::string(platform::trimmed(text.substr(end)))};
}

// The last word of `text` and what comes before it, trimmed.
std::pair<std::string, std::string> consoleLastWord(std::string_view text) {
  text = platform::trimmed(text);
  const std::size_t space = text.find_last_of(" \t");
  if (space == std::string_view::npos) return {std::string(text), std::string()};
  return {std::string(text.substr(space + 1)), std::string(platform::trimmed(text.substr(0, space)))};
}

std::string jsString(const std::string& text) { return platform::Value(text).toJSON(); }

// How many characters of what the player typed the story repeats.
constexpr std::size_t kEchoedCharacters = 40;

// What the player typed, as the story repeats it: a long text cut, with its length said.
std::string echoed(std::string_view typed, std::size_t most = kEchoedCharacters) {
  std::size_t at = 0, characters = 0;
  while (at < typed.size() && characters < most) {
    platform::nextCodePoint(typed, at);
    ++characters;
  }
  if (at >= typed.size()) return std::string(typed);
  return std::string(typed.substr(0, at)) + "… (" + std::to_string(platform::toCodePoints(typed).size()) +
         " characters)";
}

// Why a line the player typed cannot be read, or "" when it can.
std::string unreadable(std::string_view line) {
  if (line.find('\0') != std::string_view::npos)
    return "the line holds a NUL character, which no command takes; nothing was done";
  if (!platform::isValidUTF8(line))
    return "the line is not UTF-8 text (the terminal's encoding?); nothing was done";
  return {};
}

// "#ID" names a view by its identifier, as the listings write it.
std::string identifierIn(const std::string& name) { return name.size() > 1 && name[0] == '#' ? name.substr(1) : name; }

// What the page's script answered (a JSON text, read), once it has; none when the
// engine did not answer within the wait.
struct PageAnswer {
  std::optional<platform::WebError> error;
  platform::Value value;
};
std::optional<PageAnswer> askPage(platform::WebView& page, const std::string& script) {
  auto answer = std::make_shared<std::optional<PageAnswer>>();
  page.evaluateJavaScript(script, [answer](const platform::Value& v, const std::optional<platform::WebError>& e) {
    auto parsed = platform::Value::fromJSON(v.stringValue());
    *answer = PageAnswer{e, parsed ? *parsed : platform::Value()};
  });
  platform::mainLoop().runUntil([&] { return answer->has_value(); }, platform::seconds(kPageAnswerSeconds));
  return *answer;
}

// The page's buttons as the press script lists them: "\"Buy 60 gems\" #pay".
std::vector<std::string> pageButtonsIn(const platform::Value& answer) {
  std::vector<std::string> buttons;
  for (const auto& b : answer["buttons"].asArray()) buttons.push_back(b.stringValue());
  return buttons;
}

// Finds the page's element as a player would name it (its text, or #id) and clicks it,
// so that its own handlers run; answers what it found.
std::string pressScript(const std::string& what) {
  return "(function(q){var all=[].slice.call(document.querySelectorAll("
         "'button,a,input[type=button],input[type=submit],[onclick]'));"
         "var name=function(e){return (e.innerText||e.value||e.textContent||'').trim();};"
         "var hit=q.charAt(0)=='#'?all.filter(function(e){return '#'+e.id==q;})"
         ":all.filter(function(e){return name(e)==q;});"
         "if(hit.length==1)hit[0].click();"
         "return JSON.stringify({found:hit.length,pressed:hit.length==1?name(hit[0]):'',"
         "buttons:all.map(function(e){return JSON.stringify(name(e))+(e.id?' #'+e.id:'');})});})(" +
         jsString(what) + ")";
}

// A screen that changes while it is read: the next look tells it.
void lookFailed(const std::exception& e) {
  platform::log(platform::LogLevel::Info, "corv run", std::string("a look at the screen failed: ") + e.what());
}

// Lets what moves come to rest (a screen sliding in, a list decelerating) before the
// next touch, as the system ignores touches while a screen is presented or dismissed;
// a toast that is still fading out does not stop a finger.
void settleAWhile() {
  platform::UIDriver driver;
  try {
    driver.settle(1);
  } catch (const platform::UIDriverError&) {
  }
}

}  // namespace

void narrate(const std::string& text) {
  std::printf("[corv] %s\n", text.c_str());
  std::fflush(stdout);
}

RunConsole::RunConsole(app::AppDelegate& delegate, std::optional<SimAccounts> accounts, const sim::WalletApp* wallet,
                       Hooks hooks)
    : delegate_(delegate), accounts_(std::move(accounts)), wallet_(wallet), hooks_(std::move(hooks)) {
  buildScenes();
  hearNotifications();
  platform::setViewEntryListener([this](View& view) { viewEntered(view); });
}

RunConsole::~RunConsole() {
  *alive_ = false;
  platform::setViewEntryListener({});
}

std::vector<std::string> RunConsole::textsTopDown(const std::string& identifier) const {
  auto views = driver_.findAll(Query::identifier(identifier));
  auto top = [](const std::shared_ptr<View>& v) { return v->convertRectToView(v->bounds(), nullptr).origin.y; };
  std::stable_sort(views.begin(), views.end(), [&](const auto& a, const auto& b) { return top(a) < top(b); });
  std::vector<std::string> texts;
  for (const auto& view : views) texts.push_back(view->displayedText());
  return texts;
}

std::string RunConsole::text(const std::string& identifier) const {
  for (const auto& view : driver_.findAll(Query::identifier(identifier))) {
    if (auto label = std::dynamic_pointer_cast<platform::Label>(view))
      return label->attributedText().string().empty() ? label->text() : label->attributedText().string();
    return view->displayedText();
  }
  return {};
}

void RunConsole::buildScenes() {
  auto realNameForm = [this] { return driver_.exists(Query::className("WCLoginRzView")); };
  auto notice = [this] { return driver_.exists(Query::identifier("noticeClose")); };
  // A list is told once its rows are filled in.
  auto subAccounts = [this] {
    return driver_.exists(Query::identifier("WCSubView")) && driver_.exists(Query::identifier("WCSubViewCell.nameL"));
  };
  // The ledger is pushed over the tab bar: the user center is still open under it.
  auto userCenter = [this] {
    return driver_.exists(Query::className("TabBar")) || driver_.exists(Query::identifier("WCSuBillVC.tableView"));
  };
  scenes_ = {
      // The steps after the login cover the window's page for a moment each: the window
      // is open until all of them are done.
      {[=, this] { return driver_.exists(kConsolePasswordTab) || realNameForm() || notice() || subAccounts(); },
       [this] { return loginHint(); }, ""},
      {realNameForm,
       [this] {
         std::string story = std::string("the real-name form asks for a real name and an ID number: type ") +
                             kConsoleRealNameField + " NAME, type " + kConsoleIdNumberField + " NUMBER, tap 提交认证";
         if (accounts_ && !accounts_->realName.empty())
           story += " (the simulators take " + accounts_->realName + " " + accounts_->idNumber + ")";
         return story;
       },
       "the real-name form is done"},
      {notice,
       [this] {
         std::string shown;
         for (const auto& view : driver_.findAll(Query::identifier("noticeText"))) shown += view->displayedText();
         return "the server's notice: \"" + shown + "\"; tap 我知道了 closes it";
       },
       ""},
      {subAccounts,
       [this] {
         return "the sub-account list: " + platform::joined(textsTopDown("WCSubViewCell.nameL"), ", ") +
                "; tap NAME plays that one";
       },
       ""},
      {[this] { return driver_.exists(Query::identifier("CXRHelperBtn")); },
       [] { return std::string("the floating helper button is up: tap CXRHelperBtn opens the user center"); }, ""},
      {[this] {
         return driver_.exists(Query::identifier("payBtn")) && driver_.exists(Query::identifier("WCPayCell.nameL")) &&
                !text("realMoneyL").empty();
       },
       [this] {
         const std::vector<std::string> ways = textsTopDown("WCPayCell.nameL");
         return "the channel's pay screen: list price " + text("moneyL") + ", to pay " + text("realMoneyL") + " " +
                text("discountL") + "; pay ways " + platform::joined(ways, ", ") +
                ": tap WAY picks one, tap 立即支付 pays";
       },
       "the pay screen closes"},
      {userCenter,
       [this] {
         std::vector<std::string> tabs;
         for (const auto& bar : driver_.findAll(Query::className("TabBar")))
           if (auto tabBar = std::dynamic_pointer_cast<platform::TabBar>(bar))
             for (const auto& button : tabBar->buttons()) tabs.push_back(button->displayedText());
         return "the user center is open: tabs " + platform::joined(tabs, ", ") +
                "; tap a tab's title opens it, tap 退出登录 (on 我的) logs out";
       },
       "the user center is closed"},
      {[this] { return driver_.exists(Query::identifier("WCSuUserVC.ptbL")) && !text("WCSuUserVC.ptbL").empty(); },
       [this] {
         return "the mine page: " + text("WCSuUserVC.nameL") + ", " + text("WCSuUserVC.xiaohao_nickL") +
                "; platform coins " + text("WCSuUserVC.ptbL") + ", vouchers " + text("WCSuUserVC.djqL") +
                ", star coins " + text("WCSuUserVC.xinL") + "; phone " + text("WCSuUserVC.mobileL") + ", real name " +
                text("WCSuUserVC.rzL") + "; tap 平台币 opens the platform-coin ledger";
       },
       ""},
      {[this] {
         auto table = driver_.findAll(Query::identifier("WCSuBillVC.tableView"));
         auto t = table.empty() ? nullptr : std::dynamic_pointer_cast<platform::TableView>(table.front());
         return t && t->numberOfRowsInSection(0) > 0;
       },
       [this] {
         auto table = std::dynamic_pointer_cast<platform::TableView>(driver_.findById("WCSuBillVC.tableView"));
         list_ = table;
         listRows_ = table->numberOfRowsInSection(0);
         listAtEnd_ = false;
         return "the platform-coin ledger: " + std::to_string(listRows_) +
                " rows so far; scroll moves it down a page, scroll end to its end; tap 返回 goes back";
       },
       "the ledger is closed"},
      {[this] { return driver_.exists(Query::identifier("WCGiftCell.nameL")); },
       [this] {
         return "the gift packs: " + platform::joined(textsTopDown("WCGiftCell.nameL"), ", ") +
                "; tap 领取 N claims the Nth from the top";
       },
       ""},
      {[this] { return driver_.exists(Query::className("WCGameOverView")); },
       [] {
         return std::string("the play-time end screen covers the game: \"") + channel::WCGameOverView::kTitle +
                "\", \"" + channel::WCGameOverView::kMessage + "\"";
       },
       ""},
  };
  present_.assign(scenes_.size(), false);
}

void RunConsole::hearNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // A notification's tokens are masked on a terminal, as the SDKs' log is.
  auto shown = [](const platform::Value& info) {
    const std::string json = info.toJSON();
    return ::isatty(STDOUT_FILENO) == 1 ? platform::maskLogSecrets(json) : json;
  };
  auto hear = [&](const char* name, std::function<void(const platform::Value&)> tell) {
    observations_.emplace_back(center, center.addObserver(name, [tell = std::move(tell)](const platform::Notification& n) {
                                 tell(n.userInfo);
                               }));
  };
  hear(aggregation::kTesselTPInitDidFinishedNotification, [](const platform::Value& info) {
    if (info["error"].intValue() == 0)
      narrate("init: the aggregation SDK is ready (channel " +
              std::to_string(aggregation::TesselSDK::defaultInstance().channelType()) + ")");
    else
      narrate("init failed: the aggregation SDK says " + info["msg"].description());
  });
  hear(aggregation::kTesselTPLoginNotification, [](const platform::Value& info) {
    if (info["error"].intValue() == 0 && !info["uid"].stringValue().empty()) {
      // A token is a secret over the player's shoulder too: its first characters tell one login from the next.
      const std::string token = info["user_token"].stringValue();
      narrate("the game hears the login: logged in as " + info["uid"].stringValue() +
              (token.empty() ? "" : " (user token " + token.substr(0, 6) + (token.size() > 6 ? "…" : "") + ")") +
              "; the game page loads");
    } else {
      narrate("the game hears the login failed (" + info["msg"].description() +
              "); the login window takes another login");
    }
  });
  hear(aggregation::kTesselTPLogoutNotification,
       [](const platform::Value&) { narrate("the game hears the logout: the login window opens again"); });
  hear(aggregation::kTesselTPNotiRecharge, [shown](const platform::Value& info) {
    narrate("the game hears the recharge result: " + shown(info) +
            (info["error"].intValue() == 0 ? " (paid)" : " (not paid)"));
  });
  hear(aggregation::kTesselTPRealAuthNotification,
       [shown](const platform::Value& info) { narrate("the game hears the real-name result: " + shown(info)); });
  hear(aggregation::kTesselTPPauseOverNotification,
       [shown](const platform::Value& info) { narrate("the game hears that the play time is over: " + shown(info)); });
}

void RunConsole::launched() {
  auto root = delegate_.window
                  ? std::dynamic_pointer_cast<app::MyViewController>(delegate_.window->rootViewController())
                  : nullptr;
  overheard_ = OverheardMessages::listenIn(root ? root->gameView : nullptr);
}

std::string RunConsole::loginHint() const {
  if (!accounts_)
    return "the login window is open: login ACCOUNT PASSWORD logs in (the bundle's servers decide which accounts "
           "they accept)";
  std::string hint = "the login window is open: login " + accounts_->accounts.front().name + " " +
                     accounts_->accounts.front().password + " logs in with the account the simulators accept";
  for (std::size_t i = 1; i < accounts_->accounts.size(); ++i)
    hint += "; so does login " + accounts_->accounts[i].name + " " + accounts_->accounts[i].password;
  return hint;
}

void RunConsole::introduce() const {
  std::string names;
  for (const ConsoleCommand& command : kConsoleCommands)
    names += std::string(names.empty() ? "" : ", ") + command.synopsis;
  narrate("the player's commands, one a line on stdin: " + names);
}

std::shared_ptr<platform::WebView> RunConsole::shownGamePage() const {
  auto root = delegate_.window
                  ? std::dynamic_pointer_cast<app::MyViewController>(delegate_.window->rootViewController())
                  : nullptr;
  if (root && root->gameView && !root->gameView->isHidden() && root->gameView->gameView) return root->gameView->gameView;
  return nullptr;
}

std::string RunConsole::gamePageURL() const {
  auto page = shownGamePage();
  return page ? page->URL() : std::string();
}

void RunConsole::viewEntered(View& view) {
  entered_.push_back(view.weak_from_this());
  if (lookPosted_) return;
  lookPosted_ = true;
  // What a toast or an alert shows is set once it is in its window: looked at when the
  // turn that added it is over.
  platform::mainQueue()->async([this, alive = std::weak_ptr<bool>(alive_)] {
    if (auto live = alive.lock(); live && *live) lookAtEntered();
  });
}

void RunConsole::lookAtEntered() {
  lookPosted_ = false;
  auto entered = std::move(entered_);
  entered_.clear();
  for (const auto& weak : entered) {
    auto view = weak.lock();
    if (!view || !view->window()) continue;
    if (view->accessibilityIdentifier() == kToastIdentifier) {
      std::string shown;
      for (const auto& sub : view->subviews()) shown += sub->displayedText();
      narrate("the screen shows \"" + shown + "\"");
      continue;
    }
    // An alert's view comes in inside its presentation's container.
    std::function<platform::AlertController*(View&, int)> alertIn = [&](View& v, int depth) -> platform::AlertController* {
      if (auto* alert = dynamic_cast<platform::AlertController*>(v.viewController())) return alert;
      if (depth == 0) return nullptr;
      for (const auto& sub : v.subviews())
        if (auto* found = alertIn(*sub, depth - 1)) return found;
      return nullptr;
    };
    // The shell's and the payment SDK's own alert views: their texts and buttons.
    if (const std::string kind = view->className(); kind == "CorvSuperSDKAlertView" || kind == "APayAlertView") {
      std::vector<std::string> texts, taps;
      std::function<void(const View&)> gather = [&](const View& v) {
        if (v.isHidden()) return;
        if (dynamic_cast<const platform::Button*>(&v)) {
          if (std::string name = controlName(v); !name.empty()) taps.push_back("tap " + name);
        } else if (dynamic_cast<const platform::Label*>(&v) && !v.isPart() && !v.displayedText().empty()) {
          texts.push_back("\"" + v.displayedText() + "\"");
        }
        for (const auto& sub : v.subviews()) gather(*sub);
      };
      gather(*view);
      narrate("an alert: " + platform::joined(texts, ", ") + (taps.empty() ? "" : "; " + platform::joined(taps, ", ")));
      continue;
    }
    if (auto* alert = alertIn(*view, 2)) {
      std::vector<std::string> taps;
      for (const auto& action : alert->actions()) taps.push_back("tap " + action->title());
      narrate("an alert: \"" + alert->title() + "\"" + (alert->message().empty() ? "" : ", \"" + alert->message() + "\"") +
              (taps.empty() ? "" : "; " + platform::joined(taps, ", ")));
    }
  }
}

void RunConsole::tellMessages() {
  if (!overheard_) return;
  for (; messagesTold_ < overheard_->heard.size(); ++messagesTold_)
    narrate(describePageMessage(overheard_->heard[messagesTold_]));
}

void RunConsole::tellList() {
  auto list = list_.lock();
  auto table = std::dynamic_pointer_cast<platform::TableView>(list);
  if (!table || !table->window()) return;
  const int rows = table->numberOfRowsInSection(0);
  auto footer = table->refreshFooter();
  const bool atEnd = footer && footer->state() == platform::RefreshState::NoMoreData;
  if (rows != listRows_ && listRows_ >= 0) narrate("the list loads its next page: " + std::to_string(rows) + " rows");
  if (atEnd && !listAtEnd_)
    narrate("the list is at its end: " + std::to_string(rows) + " rows, then \"" +
            channel::WCRefreshViewController::kNoMoreDataTitle + "\"");
  listRows_ = rows;
  listAtEnd_ = atEnd;
}

void RunConsole::tellCodes() {
  for (const auto& view : driver_.findAll(Query::className("Label"))) {
    const std::string shown = view->displayedText();
    if (shown.rfind(kCodePrefix, 0) != 0 || codesTold_.count(shown)) continue;
    codesTold_.insert(shown);
    narrate("the pack is claimed: its row shows " + shown + " with 复制");
  }
}

void RunConsole::watch() {
  if (ended_) return;
  if (hooks_.interrupted && hooks_.interrupted()) return end("interrupted: the application terminates");
  try {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
      try {
        const bool now = scenes_[i].present();
        if (now && !present_[i]) narrate(scenes_[i].story());
        if (!now && present_[i] && !scenes_[i].gone.empty()) narrate(scenes_[i].gone);
        present_[i] = now;
      } catch (const std::exception& e) {
        lookFailed(e);
      }
    }
    // The user center's tab in front.
    std::string tab;
    for (const auto& bar : driver_.findAll(Query::className("TabBar")))
      if (auto tabBar = std::dynamic_pointer_cast<platform::TabBar>(bar); tabBar && tabBar->selectedIndex() < tabBar->buttons().size())
        tab = tabBar->buttons()[tabBar->selectedIndex()]->displayedText();
    if (!tab.empty() && tab != shownTab_) narrate("the user center shows its " + tab + " tab");
    shownTab_ = tab;
    if (wallet_ && wallet_->launches().size() > walletLaunches_) {
      const sim::WalletApp::Launch& launch = wallet_->launches()[walletLaunches_++];
      narrate("the wallet app opens with the signed order (the game goes to the background): it pays and comes "
              "back by " + launch.fromAppUrlScheme);
    }
    // The pay result panel's status may change while it shows (a late answer): told again then.
    const std::string status = text("WCPayNoticeView.status");
    if (!status.empty() && status != resultTold_)
      narrate("the result panel says " + status + "; tap 返回游戏 goes back to the game");
    resultTold_ = status;
    tellList();
    tellCodes();
    // The overlays that say what runs ("支付中...") and how it ended.
    std::erase_if(hudsTold_, [](const auto& h) { return h.first.expired(); });
    for (const auto& hud : driver_.findAll(Query::className("ProgressHUD"))) {
      auto overlay = std::dynamic_pointer_cast<platform::ProgressHUD>(hud);
      if (!overlay || !overlay->isShowing() || overlay->text().empty()) continue;
      const std::string said = overlay->text() + (overlay->detailsText().empty() ? "" : " " + overlay->detailsText());
      auto told = std::find_if(hudsTold_.begin(), hudsTold_.end(), [&](const auto& h) { return h.first.lock() == overlay; });
      if (told != hudsTold_.end() && told->second == said) continue;
      if (told == hudsTold_.end())
        hudsTold_.emplace_back(overlay, said);
      else
        told->second = said;
      narrate("the screen shows \"" + said + "\"");
    }
  } catch (const std::exception& e) {
    lookFailed(e);
  }
  tellMessages();
  const std::string page = gamePageURL();
  if (page != shownPage_) {
    narrate(page.empty() ? "the game page is hidden"
                         : "the game page shows " + page +
                               ": the player is in the game (screen lists its buttons, press TEXT presses one)");
  }
  shownPage_ = page;
}

void RunConsole::perform(const std::string& line) { enqueue(line); }

void RunConsole::inputEnded() { enqueue(std::nullopt); }

void RunConsole::enqueue(std::optional<std::string> line) {
  if (ended_) return;
  // The driver lets the main queue run after each touch, and with it the lines typed
  // meanwhile: they wait their turn, so that each command acts on what the one before
  // it left on screen.
  waiting_.push_back(std::move(line));
  if (performing_) return;
  performing_ = true;
  while (!waiting_.empty() && !ended_) {
    if (ending()) {
      end("interrupted: the application terminates");
      break;
    }
    const std::optional<std::string> next = std::move(waiting_.front());
    waiting_.pop_front();
    if (!next)
      end("the end of input: the application terminates");
    else
      performOne(*next);
  }
  performing_ = false;
}

void RunConsole::end(const std::string& why) {
  if (ended_) return;
  ended_ = true;
  waiting_.clear();
  narrate(why);
  if (hooks_.stop) hooks_.stop();
}

bool RunConsole::ending() const { return ended_ || (hooks_.interrupted && hooks_.interrupted()); }

void RunConsole::performOne(const std::string& line) {
  if (std::string why = unreadable(line); !why.empty()) return narrate(why);
  auto [command, rest] = consoleFirstWord(line);
  if (command.empty()) return;
  for (int attempt = 0;; ++attempt) {
    try {
      return performCommand(command, rest);
    } catch (const platform::UIDriverError& e) {
      // A toast stands whole over what the finger aims at for its first moments: the
      // player waits for it to fade, and tries once more.
      if (attempt == 0 && std::string_view(e.what()).find(kToastIdentifier) != std::string_view::npos) {
        platform::mainLoop().runUntil([this] { return !driver_.exists(Query::identifier(kToastIdentifier)); },
                                      platform::seconds(3));
        continue;
      }
      // The driver refuses what a finger could not do (nothing there, hidden, covered).
      return narrate("cannot " + echoed(command) + ": " + echoed(e.what(), 4 * kEchoedCharacters));
    } catch (const std::exception& e) {
      return narrate("cannot " + echoed(command) + ": " + echoed(e.what(), 4 * kEchoedCharacters));
    }
  }
}

void RunConsole::performCommand(const std::string& command, const std::string& rest) {
  if (command == "tap" || command == "type" || command == "scroll" || command == "screen" || command == "press")
    settleAWhile();
  if (command == "login") {
    auto [account, password] = consoleFirstWord(rest);
    if (account.empty() || password.empty() || password.find_first_of(" \t") != std::string::npos)
      return narrate("login takes an account and a password: login ACCOUNT PASSWORD");
    return loginCommand(account, password);
  }
  if (command == "type") {
    auto [field, typed] = consoleFirstWord(rest);
    if (field.empty()) return narrate("type takes a field and the text: type FIELD TEXT");
    return typeCommand(field, typed);
  }
  if (command == "tap") {
    if (rest.empty()) return narrate("tap takes what to tap: tap TEXT");
    return tapCommand(rest);
  }
  if (command == "press") {
    if (rest.empty()) return narrate("press takes the page button's text (or #id): press TEXT");
    return pressCommand(rest);
  }
  if (command == "scroll") return scrollCommand(rest);
  if (command == "screen") {
    if (!rest.empty() && rest != "all") return narrate("screen takes nothing, or all: screen [all]");
    return screenCommand(rest == "all");
  }
  if (command == "help" || command == "quit") {
    if (!rest.empty()) return narrate(command + " takes nothing: " + command);
    return command == "help" ? helpCommand() : end("quit: the application terminates");
  }
  std::vector<std::string> names;
  for (const ConsoleCommand& known : kConsoleCommands) names.push_back(known.name);
  std::string nearest = nearestWord(command, names);
  narrate("\"" + echoed(command) + "\" is not a command" + (nearest.empty() ? "" : "; did you mean " + nearest + "?") +
          " (help lists them)");
}

void RunConsole::loginCommand(const std::string& account, const std::string& password) {
  if (!driver_.exists(kConsolePasswordTab)) return narrate("no login window is open");
  settleAWhile();
  driver_.tap(kConsolePasswordTab);
  driver_.find<platform::TextField>(Query::identifier("name"))->setText(account);
  driver_.find<platform::TextField>(Query::identifier("password"))->setText(password);
  auto agree = driver_.find<platform::Button>(Query::identifier("agree"));
  if (!agree->isSelected()) driver_.tap(agree);
  narrate("the player types " + account + " and the password on the password page, ticks the agreement and taps login");
  driver_.tap(driver_.findById("login"));
}

void RunConsole::typeCommand(const std::string& field, const std::string& typed) {
  const std::string name = identifierIn(field);
  std::shared_ptr<platform::TextField> input;
  for (const auto& window : seenWindows(false)) {
    input = consoleField(window, name);
    if (input) break;
  }
  if (!input)
    return narrate("cannot type: no field \"" + echoed(field) + "\" is on screen (screen lists the fields)");
  input->setText("");
  driver_.tap(input);
  if (!input->isFirstResponder()) return narrate("cannot type: the field \"" + echoed(field) + "\" takes no keyboard");
  // A key at a time, as the keyboard types, in runs between which the run can end.
  constexpr std::size_t kKeysARun = 512;
  std::size_t at = 0;
  while (at < typed.size()) {
    if (ending()) return narrate("typing into " + echoed(field) + " stops: the run ends");
    const std::size_t from = at;
    for (std::size_t keys = 0; keys < kKeysARun && at < typed.size(); ++keys) platform::nextCodePoint(typed, at);
    driver_.typeText(typed.substr(from, at - from));
  }
  narrate("typed into " + echoed(field));
}

void RunConsole::tapCommand(const std::string& what) {
  // What the front-most screen shows with that text or identifier; a view that holds
  // another match (a row and its label) counts as that match.
  auto matching = [&](const std::string& name) {
    std::vector<std::shared_ptr<View>> out;
    const Query byText = Query::text(name), byId = Query::identifier(identifierIn(name));
    for (const auto& seen : seenViews(false))
      if (byText.matches(*seen) || byId.matches(*seen)) out.push_back(seen);
    std::vector<std::shared_ptr<View>> innermost;
    for (const auto& v : out)
      if (std::none_of(out.begin(), out.end(), [&](const auto& o) { return o != v && o->isDescendantOfView(v.get()); }))
        innermost.push_back(v);
    return innermost;
  };
  std::string name = what;
  std::size_t pick = 0;
  auto found = matching(name);
  if (found.empty()) {
    // "tap 领取 2": the second of the several that show 领取.
    auto [last, before] = consoleLastWord(what);
    if (platform::isDecimalText(last, true) && !before.empty()) {
      name = before;
      found = matching(name);
      // Past the count of what can show on a screen, however many digits it has.
      const bool positive = last[0] != '-' && last.find_first_not_of("0+") != std::string::npos;
      const std::string digits = last.substr(last.find_first_not_of("+-"));
      pick = positive ? (digits.size() > 6 ? std::size_t(-1) : std::stoul(digits)) : 0;
      if (!found.empty() && (pick < 1 || pick > found.size()))
        return narrate("cannot tap: " +
                       (found.size() == 1 ? "one thing shows \"" + echoed(name) + "\"; tap " + echoed(name) + " taps it"
                                          : std::to_string(found.size()) + " things show \"" + echoed(name) +
                                                "\"; pick 1 to " + std::to_string(found.size())));
    }
  }
  if (found.empty())
    return narrate("cannot tap: nothing on screen shows \"" + echoed(name) + "\" (screen lists what does)");
  if (found.size() > 1 && pick == 0) {
    narrate(std::to_string(found.size()) + " things show \"" + echoed(name) + "\"; tap " + echoed(name) +
            " N taps the Nth, nothing was tapped:");
    for (std::size_t i = 0; i < found.size(); ++i) {
      std::string line = screenLine(*found[i]);
      std::printf("    %zu: %s%s\n", i + 1, line.empty() ? found[i]->className().c_str() : line.c_str(),
                  whereItStands(*found[i]).c_str());
    }
    std::fflush(stdout);
    return;
  }
  auto view = found[pick == 0 ? 0 : pick - 1];
  driver_.tap(view);
  narrate("tapped " + echoed(name) + (pick ? " (" + std::to_string(pick) + ")" : ""));
}

void RunConsole::pressCommand(const std::string& what) {
  auto page = shownGamePage();
  if (!page) return narrate("cannot press: no game page is shown (press is for the game page's buttons; tap for the rest)");
  const std::optional<PageAnswer> answer = askPage(*page, pressScript(what));
  if (!answer) return narrate("cannot press: the game page did not answer in time");
  if (answer->error) return narrate("cannot press: the game page's script failed (" + answer->error->description + ")");
  const int found = answer->value["found"].intValue();
  if (found == 1) {
    narrate("the player presses \"" + answer->value["pressed"].stringValue() + "\" in the game page");
    return;
  }
  narrate("cannot press: " + (found == 0 ? std::string("no button of the game page shows") : std::to_string(found) + " buttons of the game page show") +
          " \"" + echoed(what) + "\"; its buttons: " +
          platform::joined(pageButtonsIn(answer->value), ", ") + (found > 1 ? " (press #ID picks one by its id)" : ""));
}

void RunConsole::scrollCommand(const std::string& args) {
  std::string name, how = "page";
  for (std::string rest = args; !rest.empty();) {
    auto [word, after] = consoleFirstWord(rest);
    if (word == "page" || word == "end")
      how = word;
    else
      name = identifierIn(word);
    rest = after;
  }
  std::shared_ptr<platform::ScrollView> list;
  for (const auto& seen : seenViews(false)) {
    auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(seen);
    if (!scroll) continue;
    // The front-most: later in the walk lies in front.
    if (!name.empty() ? seen->accessibilityIdentifier() == name
                      : scroll->isScrollEnabled() && std::dynamic_pointer_cast<platform::TableView>(seen))
      list = scroll;
  }
  if (!list)
    return narrate(name.empty() ? "cannot scroll: no list is on screen"
                                : "cannot scroll: no list #" + echoed(name) + " is on screen (screen lists the lists)");
  if (list_.lock() != list) {
    list_ = list;
    auto table = std::dynamic_pointer_cast<platform::TableView>(list);
    listRows_ = table ? table->numberOfRowsInSection(0) : -1;
    listAtEnd_ = false;
  }
  if (how == "end") {
    // A paged list loads its next page once its end shows: the player goes on to the end
    // of what came, until no page comes.
    auto table = std::dynamic_pointer_cast<platform::TableView>(list);
    auto rows = [&] { return table ? table->numberOfRowsInSection(0) : 0; };
    for (int pages = 0; pages < kMostPagesScrolled; ++pages) {
      const int before = rows();
      driver_.scrollToEnd(list);
      settleAWhile();
      auto footer = table ? table->refreshFooter() : nullptr;
      platform::mainLoop().runUntil(
          [&] {
            return !footer || (footer->state() != platform::RefreshState::Refreshing &&
                               footer->state() != platform::RefreshState::WillRefresh);
          },
          platform::seconds(kPageAnswerSeconds * 3));
      settleAWhile();
      if (rows() == before) break;
    }
  } else {
    const double page = list->bounds().size.height * 0.9;
    driver_.scroll(list, 0, page);
  }
  settleAWhile();
  std::string where;
  if (auto table = std::dynamic_pointer_cast<platform::TableView>(list)) {
    int first = -1, last = -1;
    for (const auto& cell : table->visibleCells())
      if (auto path = table->indexPathForCell(*cell)) {
        first = first < 0 ? path->row : std::min(first, path->row);
        last = std::max(last, path->row);
      }
    if (first >= 0)
      where = ": rows " + std::to_string(first + 1) + "–" + std::to_string(last + 1) + " of " +
              std::to_string(table->numberOfRowsInSection(0)) + " show";
  }
  narrate("scrolled " + (list->accessibilityIdentifier().empty() ? std::string("the list") : "#" + list->accessibilityIdentifier()) +
          (how == "end" ? " to its end" : " down a page") + where);
}

void RunConsole::screenCommand(bool all) {
  std::vector<std::string> lines;
  const std::shared_ptr<platform::WebView> game = shownGamePage();
  std::shared_ptr<platform::WebView> page;
  // A list's row reads as one line, its texts and controls side by side.
  const View* lastCell = nullptr;
  for (const auto& seen : seenViews(all)) {
    const View* cell = seen.get();
    while (cell && !dynamic_cast<const platform::TableViewCell*>(cell)) cell = cell->superview();
    if (std::string line = screenLine(*seen); !line.empty()) {
      if (cell && cell == lastCell && !lines.empty())
        lines.back() += " · " + line;
      else
        lines.push_back(line);
      lastCell = cell;
    }
    if (game && seen == game) page = game;
  }
  if (page) {
    // An id no element has: the script presses nothing and lists the buttons.
    if (const std::optional<PageAnswer> answer = askPage(*page, pressScript("#\x01")); answer && !answer->error) {
      const std::vector<std::string> buttons = pageButtonsIn(answer->value);
      for (const std::string& button : buttons) lines.push_back("page button " + button + " (press it)");
      if (buttons.empty()) lines.push_back("(no button on the game page yet: it may still be loading)");
    } else {
      lines.push_back("(the game page did not say which buttons it has)");
    }
  }
  narrate(all ? "on screen, every window, front-most first:"
              : "on screen (the front-most screen; screen all lists what lies under it too):");
  // A text of several lines stays on its listing's line.
  for (const std::string& line : lines) std::printf("    %s\n", platform::replacingAll(line, "\n", " / ").c_str());
  std::fflush(stdout);
}

void RunConsole::helpCommand() const {
  narrate("the player's commands:");
  for (const ConsoleCommand& command : kConsoleCommands) std::printf("    %-26s %s\n", command.synopsis, command.help);
  std::fflush(stdout);
}

}  // namespace corv
