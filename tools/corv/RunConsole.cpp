#include "tools/corv/RunConsole.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>

#include "aggregation/core/TesselSDK.h"
#include "app/AppDelegate.h"
#include "app/CorvGameView.h"
#include "app/MyViewController.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tools/corv/Commands.h"

namespace corv {

namespace {

// The login window's tab with the account and password fields.
constexpr const char* kConsolePasswordTab = "密码登录";
constexpr const char* kConsoleRealNameField = "真实姓名";
constexpr const char* kConsoleIdNumberField = "身份证号码";

struct ConsoleCommand {
  const char* name;
  const char* synopsis;
  const char* help;
};

constexpr ConsoleCommand kConsoleCommands[] = {
    {"login", "login ACCOUNT PASSWORD", "logs in on the login window's password page"},
    {"type", "type FIELD TEXT", "types TEXT into the field with that placeholder (or identifier), replacing its text"},
    {"tap", "tap TEXT", "taps what shows TEXT on screen (or has it as its identifier)"},
    {"screen", "screen", "lists what is on screen"},
    {"help", "help", "lists these commands"},
    {"quit", "quit", "ends the run"},
};

// The first word of `text` and the rest, trimmed.
std::pair<std::string, std::string> consoleFirstWord(std::string_view text) {
  text = platform::trimmed(text);
  const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
  return {std::string(text.substr(0, end)), std::string(platform::trimmed(text.substr(end)))};
}

// One line per thing a player can read or touch; "" for what shows nothing.
std::string screenLine(const platform::View& view) {
  const std::string id = view.accessibilityIdentifier().empty() ? "" : " #" + view.accessibilityIdentifier();
  if (auto* field = dynamic_cast<const platform::TextField*>(&view)) {
    std::string line = "field \"" + field->placeholder() + "\"" + id;
    if (!field->text().empty()) line += field->isSecureTextEntry() ? ": (hidden)" : ": \"" + field->text() + "\"";
    return line;
  }
  if (dynamic_cast<const platform::Button*>(&view))
    return "button" + (view.displayedText().empty() ? "" : " \"" + view.displayedText() + "\"") + id;
  if (auto* page = dynamic_cast<const platform::WebView*>(&view)) return "web page " + page->URL();
  const std::string text = view.displayedText();
  return text.empty() ? std::string() : "\"" + text + "\"";
}

void collectScreenLines(const platform::View& view, std::vector<std::string>& out) {
  if (view.isHidden() || view.alpha() < 0.01) return;
  if (!view.isPart())
    if (std::string line = screenLine(view); !line.empty()) out.push_back(line);
  for (const auto& sub : view.subviews()) collectScreenLines(*sub, out);
}

// The visible text field with that placeholder or identifier (its placeholder names it
// even once it holds text).
std::shared_ptr<platform::TextField> consoleField(const std::shared_ptr<platform::View>& view,
                                                  const std::string& name) {
  if (view->isHidden() || view->alpha() < 0.01) return nullptr;
  if (auto field = std::dynamic_pointer_cast<platform::TextField>(view);
      field && (field->placeholder() == name || field->accessibilityIdentifier() == name))
    return field;
  for (const auto& sub : view->subviews())
    if (auto found = consoleField(sub, name)) return found;
  return nullptr;
}

}  // namespace

void narrate(const std::string& text) {
  std::printf("[corv] %s\n", text.c_str());
  std::fflush(stdout);
}

RunConsole::RunConsole(app::AppDelegate& delegate, std::optional<SimAccounts> accounts, std::function<void()> quit)
    : delegate_(delegate), accounts_(std::move(accounts)), quit_(std::move(quit)) {
  using platform::Query;
  auto realNameForm = [this] { return driver_.exists(Query::className("WCLoginRzView")); };
  auto notice = [this] { return driver_.exists(Query::identifier("noticeClose")); };
  auto subAccounts = [this] { return driver_.exists(Query::identifier("WCSubView")); };
  scenes_ = {
      // The steps after the login cover the window's page for a moment each: the window
      // is open until all of them are done.
      {[=, this] { return driver_.exists(kConsolePasswordTab) || realNameForm() || notice() || subAccounts(); },
       [this] { return loginHint(); }},
      {realNameForm,
       [this] {
         std::string story = std::string("the real-name form asks for a real name and an ID number: type ") +
                             kConsoleRealNameField + " NAME, type " + kConsoleIdNumberField + " NUMBER, tap 提交认证";
         if (accounts_ && !accounts_->realName.empty())
           story += " (the simulators take " + accounts_->realName + " " + accounts_->idNumber + ")";
         return story;
       }},
      {notice,
       [this] {
         std::string text;
         for (const auto& view : driver_.findAll(Query::identifier("noticeText"))) text += view->displayedText();
         return "the server's notice: \"" + text + "\"; tap 我知道了 closes it";
       }},
      {subAccounts,
       [this] {
         std::vector<std::string> names;
         for (const auto& view : driver_.findAll(Query::identifier("WCSubViewCell.nameL")))
           names.push_back(view->displayedText());
         // Found front-most first: the list's top row is the last.
         std::reverse(names.begin(), names.end());
         return "the sub-account list: " + platform::joined(names, ", ") + "; tap NAME plays that one";
       }},
      {[this] { return driver_.exists(Query::identifier("CXRHelperBtn")); },
       [] { return std::string("the floating helper button is up: tap CXRHelperBtn opens the user center"); }},
  };
  present_.assign(scenes_.size(), false);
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

std::string RunConsole::gamePageURL() const {
  auto root = delegate_.window
                  ? std::dynamic_pointer_cast<app::MyViewController>(delegate_.window->rootViewController())
                  : nullptr;
  if (root && root->gameView && !root->gameView->isHidden() && root->gameView->gameView)
    return root->gameView->gameView->URL();
  return {};
}

void RunConsole::watch() {
  for (std::size_t i = 0; i < scenes_.size(); ++i) {
    const bool now = scenes_[i].present();
    if (now && !present_[i]) narrate(scenes_[i].story());
    present_[i] = now;
  }
  const std::string page = gamePageURL();
  if (page != shownPage_) {
    narrate(page.empty() ? "the game page is hidden"
                         : "the game page shows " + page +
                               ": the player is in the game (screen lists what is on screen, quit ends the run)");
  }
  shownPage_ = page;
}

void RunConsole::loginFinished(const platform::Value& userInfo) {
  if (userInfo["error"].intValue() == 0 && !userInfo["uid"].stringValue().empty())
    narrate("logged in as " + userInfo["uid"].stringValue() + ": the game page loads");
  else
    narrate("the login failed (" + userInfo["msg"].description() + "); the login window takes another login");
}

void RunConsole::perform(const std::string& line) {
  // The driver lets the main queue run after each touch, and with it the lines typed
  // meanwhile: they wait their turn, so that each command acts on what the one before
  // it left on screen.
  waiting_.push_back(line);
  if (performing_) return;
  performing_ = true;
  while (!waiting_.empty()) {
    const std::string next = std::move(waiting_.front());
    waiting_.pop_front();
    performOne(next);
  }
  performing_ = false;
}

void RunConsole::performOne(const std::string& line) {
  auto [command, rest] = consoleFirstWord(line);
  if (command.empty()) return;
  try {
    if (command == "login") {
      auto [account, password] = consoleFirstWord(rest);
      if (account.empty() || password.empty() || password.find_first_of(" \t") != std::string::npos)
        return narrate("login takes an account and a password: login ACCOUNT PASSWORD");
      return loginCommand(account, password);
    }
    if (command == "type") {
      auto [field, text] = consoleFirstWord(rest);
      if (field.empty()) return narrate("type takes a field and the text: type FIELD TEXT");
      return typeCommand(field, text);
    }
    if (command == "tap") {
      if (rest.empty()) return narrate("tap takes what to tap: tap TEXT");
      return tapCommand(rest);
    }
    if (command == "screen") return screenCommand();
    if (command == "help") return helpCommand();
    if (command == "quit") return quit_();
  } catch (const std::exception& e) {
    // The driver refuses what a finger could not do (nothing there, hidden, covered).
    return narrate("cannot " + command + ": " + e.what());
  }
  std::vector<std::string> names;
  for (const ConsoleCommand& known : kConsoleCommands) names.push_back(known.name);
  std::string nearest = nearestWord(command, names);
  narrate("\"" + command + "\" is not a command" + (nearest.empty() ? "" : "; did you mean " + nearest + "?") +
          " (help lists them)");
}

void RunConsole::loginCommand(const std::string& account, const std::string& password) {
  using platform::Query;
  if (!driver_.exists(kConsolePasswordTab)) return narrate("no login window is open");
  driver_.settle(2);
  driver_.tap(kConsolePasswordTab);
  driver_.find<platform::TextField>(Query::identifier("name"))->setText(account);
  driver_.find<platform::TextField>(Query::identifier("password"))->setText(password);
  auto agree = driver_.find<platform::Button>(Query::identifier("agree"));
  if (!agree->isSelected()) driver_.tap(agree);
  narrate("the player types " + account + " and the password on the password page, ticks the agreement and taps login");
  driver_.tap(driver_.findById("login"));
}

void RunConsole::typeCommand(const std::string& field, const std::string& text) {
  std::shared_ptr<platform::TextField> input;
  auto windows = platform::Application::sharedApplication().windows();
  for (auto it = windows.rbegin(); it != windows.rend() && !input; ++it) input = consoleField(*it, field);
  if (!input) return narrate("cannot type: no field \"" + field + "\" is on screen (screen lists the fields)");
  input->setText("");
  driver_.typeInto(input, text);
  narrate("typed into " + field);
}

void RunConsole::tapCommand(const std::string& text) {
  using platform::Query;
  auto view = driver_.exists(text) ? driver_.find(text) : driver_.find(Query::identifier(text));
  driver_.tap(view);
  narrate("tapped " + text);
}

void RunConsole::screenCommand() {
  std::vector<std::string> lines;
  auto windows = platform::Application::sharedApplication().windows();
  // Front-most first, as the player sees them.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) collectScreenLines(**it, lines);
  narrate("on screen, front-most window first:");
  for (const std::string& line : lines) std::printf("    %s\n", line.c_str());
  std::fflush(stdout);
}

void RunConsole::helpCommand() const {
  narrate("the player's commands:");
  for (const ConsoleCommand& command : kConsoleCommands) std::printf("    %-24s %s\n", command.synopsis, command.help);
  std::fflush(stdout);
}

struct StdinLines::Receiver {
  std::function<void(const std::string&)> onLine;
  bool open = true;  // main thread only
};

StdinLines::StdinLines(platform::RunLoop& loop, std::function<void(const std::string&)> onLine)
    : loop_(loop), receiver_(std::make_shared<Receiver>()) {
  receiver_->onLine = std::move(onLine);
  if (::pipe(wake_) != 0) return;  // no reader: the run goes on without commands
  thread_ = std::thread([this] { read(); });
}

StdinLines::~StdinLines() {
  receiver_->open = false;
  if (thread_.joinable()) {
    const char stop = 0;
    while (::write(wake_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
}

void StdinLines::read() {
  std::string pending;
  char buffer[4096];
  auto hand = [this](std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    loop_.post([receiver = receiver_, line = std::move(line)] {
      if (receiver->open) receiver->onLine(line);
    });
  };
  for (;;) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!fds[0].revents) continue;
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the end of stdin, or none to read
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
      hand(pending.substr(0, end));
  }
  if (!pending.empty()) hand(pending);
}

}  // namespace corv
