// The player's commands of `corv run`: reading a line, ending the run, and each command.
#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Unicode.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tools/corv/Commands.h"
#include "tools/corv/ConsoleScreen.h"
#include "tools/corv/RunConsole.h"

namespace corv {

namespace {

using platform::Query;
using platform::View;

constexpr const char* kLoginPasswordTab = "密码登录";
// The channel SDK's toasts carry this identifier.
constexpr const char* kToast = "CXRMessage";
// How long `screen` and `press` wait for a web page's engine to answer.
constexpr double kPageAnswerSeconds = 3;
// How many pages `scroll end` reads at most, so that a list that never ends lets go.
constexpr int kMostPagesScrolled = 50;
// How many characters of what the player typed the story repeats.
constexpr std::size_t kEchoedCharacters = 40;
// How long a command waits at most for what moves on screen to come to rest.
constexpr double kSettleSeconds = 3;
// Keys typed between two looks at whether the run is to end.
constexpr std::size_t kKeysARun = 512;

struct ConsoleCommand {
  const char* name;
  const char* synopsis;
  const char* help;
};

constexpr ConsoleCommand kConsoleCommands[] = {
    {"login", "login ACCOUNT PASSWORD", "logs in on the login window's password page"},
    {"type", "type FIELD TEXT",
     "types TEXT into the field with that placeholder (or #ID: identifier), replacing its text"},
    {"tap", "tap TEXT [N]",
     "taps what shows TEXT on screen (or #ID: has that identifier); when several do, N picks the Nth"},
    {"press", "press TEXT",
     "presses the button of the web page in front (the game page) that shows TEXT (or #ID: has that id)"},
    {"scroll", "scroll [LIST] [page|end]",
     "moves the front-most list (or the one with identifier LIST) down a page, or to its end"},
    {"screen", "screen [all]",
     "lists what the front-most screen shows; all: every window, what is covered marked (covered)"},
    {"logout", "logout", "the game's own code logs out, as the game's logout button would"},
    {"identity", "identity", "the game's own code asks the device identity and a security token"},
    {"orvipay", "orvipay wallet|cashier",
     "the game's own code pays an order through the payment SDK: in the wallet app, or in the cashier's H5 page"},
    {"home", "home", "the phone's home button: the game goes to the background"},
    {"return", "return", "back from the home screen: the game comes to the front again"},
    {"help", "help", "lists these commands"},
    {"quit", "quit", "ends the run (so do the end of input, Ctrl-D, and Ctrl-C)"},
};

// The first word of `text` and the rest, trimmed.
std::pair<std::string, std::string> firstWord(std::string_view text) {
  text = platform::trimmed(text);
  const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
  return {std::string(text.substr(0, end)), std::string(platform::trimmed(text.substr(end)))};
}

// The last word of `text` and what comes before it, trimmed.
std::pair<std::string, std::string> lastWord(std::string_view text) {
  text = platform::trimmed(text);
  const std::size_t space = text.find_last_of(" \t");
  if (space == std::string_view::npos) return {std::string(text), std::string()};
  return {std::string(text.substr(space + 1)), std::string(platform::trimmed(text.substr(0, space)))};
}

// What the player typed, as the story repeats it: a long text cut, with its length said.
std::string echoed(std::string_view typed, std::size_t most = kEchoedCharacters) { return shortened(typed, most); }

// Why a line the player typed cannot be read, or "" when it can.
std::string unreadable(std::string_view line) {
  if (line.find('\0') != std::string_view::npos)
    return "the line holds a NUL character, which no command takes; nothing was done";
  if (!platform::isValidUTF8(line)) return "the line is not UTF-8 text (the terminal's encoding?); nothing was done";
  return {};
}

// "#ID" names a view by its identifier, as the listings write it.
std::string identifierIn(const std::string& name) { return name.size() > 1 && name[0] == '#' ? name.substr(1) : name; }

std::string jsString(const std::string& text) { return platform::Value(text).toJSON(); }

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

// Finds the page's element as a player would name it (its text, or #id) and, with
// `click`, clicks it so that its own handlers run; answers what it found, where the
// found one's middle stands in the page's viewport, and every button.
std::string pressScript(const std::string& what, bool click) {
  return "(function(q,click){var all=[].slice.call(document.querySelectorAll("
         "'button,a,input[type=button],input[type=submit],[onclick]'));"
         "var name=function(e){return (e.innerText||e.value||e.textContent||'').trim();};"
         "var hit=q.charAt(0)=='#'?all.filter(function(e){return '#'+e.id==q;})"
         ":all.filter(function(e){return name(e)==q;});"
         "var r=hit.length==1?hit[0].getBoundingClientRect():null;"
         "if(hit.length==1&&click)hit[0].click();"
         "return JSON.stringify({found:hit.length,pressed:hit.length==1?name(hit[0]):'',"
         "x:r?r.left+r.width/2:0,y:r?r.top+r.height/2:0,"
         "buttons:all.map(function(e){return JSON.stringify(name(e))+(e.id?' #'+e.id:'');})});})(" +
         jsString(what) + "," + (click ? "true" : "false") + ")";
}

// Lets what moves come to rest (a screen sliding in, a list decelerating) before the
// next touch, as the system ignores touches while a screen is presented or dismissed;
// a toast that is still fading out does not stop a finger. The limit leaves room for a
// loaded machine: it returns as soon as nothing moves.
void settleAWhile() {
  platform::UIDriver driver;
  try {
    driver.settle(kSettleSeconds);
  } catch (const platform::UIDriverError&) {
  }
}

}  // namespace

void RunConsole::introduce() const {
  std::string names;
  for (const ConsoleCommand& command : kConsoleCommands)
    names += std::string(names.empty() ? "" : ", ") + command.synopsis;
  narrate("the player's commands, one a line on stdin: " + names);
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
  holding_ = false;
  flushHeld();
  narrate(why);
  if (hooks_.stop) hooks_.stop();
}

bool RunConsole::ending() const { return ended_ || (hooks_.interrupted && hooks_.interrupted()); }

void RunConsole::act(const std::string& line) {
  narrate(line);
  holding_ = false;
  flushHeld();
}

void RunConsole::performOne(const std::string& line) {
  if (std::string why = unreadable(line); !why.empty()) return narrate(why);
  auto [command, rest] = firstWord(line);
  if (command.empty()) return;
  holding_ = true;
  for (int attempt = 0;; ++attempt) {
    try {
      performCommand(command, rest);
      break;
    } catch (const platform::UIDriverError& e) {
      // A toast stands whole over what the finger aims at for its first moments: the
      // player waits for it to fade, and tries once more.
      if (attempt == 0 && std::string_view(e.what()).find(kToast) != std::string_view::npos) {
        platform::mainLoop().runUntil([this] { return !driver_.exists(Query::identifier(kToast)); },
                                      platform::seconds(3));
        continue;
      }
      // The driver refuses what a finger could not do (nothing there, hidden, covered).
      narrate("cannot " + echoed(command) + ": " + echoed(e.what(), 4 * kEchoedCharacters));
      break;
    } catch (const std::exception& e) {
      narrate("cannot " + echoed(command) + ": " + echoed(e.what(), 4 * kEchoedCharacters));
      break;
    }
  }
  holding_ = false;
  flushHeld();
}

void RunConsole::performCommand(const std::string& command, const std::string& rest) {
  const bool touches = command == "tap" || command == "type" || command == "scroll" || command == "press" ||
                       command == "login";
  // A finger on the home screen reaches nothing of the game.
  if ((touches || command == "screen") && inBackground())
    return narrate("the game is in the background (the phone shows its home screen): return brings it back");
  if (touches || command == "screen") settleAWhile();
  if (command == "login") {
    auto [account, password] = firstWord(rest);
    if (account.empty() || password.empty() || password.find_first_of(" \t") != std::string::npos)
      return narrate("login takes an account and a password: login ACCOUNT PASSWORD");
    return loginCommand(account, password);
  }
  if (command == "type") {
    auto [field, typed] = firstWord(rest);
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
  if (command == "orvipay") return orvipayCommand(rest);
  if (command == "help" || command == "quit" || command == "logout" || command == "identity" || command == "home" ||
      command == "return") {
    if (!rest.empty()) return narrate(command + " takes nothing: " + command);
    if (command == "help") return helpCommand();
    if (command == "logout") return logoutCommand();
    if (command == "identity") return identityCommand();
    if (command == "home") return homeCommand();
    if (command == "return") return returnCommand();
    return end("quit: the application terminates");
  }
  std::vector<std::string> names;
  for (const ConsoleCommand& known : kConsoleCommands) names.push_back(known.name);
  std::string nearest = nearestWord(command, names);
  narrate("\"" + echoed(command) + "\" is not a command" + (nearest.empty() ? "" : "; did you mean " + nearest + "?") +
          " (help lists them)");
}

void RunConsole::loginCommand(const std::string& account, const std::string& password) {
  if (!driver_.exists(kLoginPasswordTab)) return narrate("no login window is open");
  settleAWhile();
  driver_.tap(kLoginPasswordTab);
  driver_.find<platform::TextField>(Query::identifier("name"))->setText(account);
  driver_.find<platform::TextField>(Query::identifier("password"))->setText(password);
  auto agree = driver_.find<platform::Button>(Query::identifier("agree"));
  if (!agree->isSelected()) driver_.tap(agree);
  narrate("the player types " + echoed(account) +
          " and the password on the password page, ticks the agreement and taps login");
  driver_.tap(driver_.findById("login"));
}

void RunConsole::typeCommand(const std::string& field, const std::string& typed) {
  const std::string name = identifierIn(field);
  std::shared_ptr<View> input;
  for (const auto& window : seenWindows(false)) {
    input = consoleInput(window, name);
    if (input) break;
  }
  if (!input)
    return narrate("cannot type: no field \"" + echoed(field) + "\" is on screen (screen lists the fields)");
  if (auto textField = std::dynamic_pointer_cast<platform::TextField>(input)) textField->setText("");
  if (auto textView = std::dynamic_pointer_cast<platform::TextView>(input)) textView->setText("");
  driver_.tap(input);
  if (!input->isFirstResponder()) return narrate("cannot type: the field \"" + echoed(field) + "\" takes no keyboard");
  // A field takes the text a key at a time, as the keyboard types. A text view (the
  // comment field) takes it in runs, as an input method commits a phrase: it lays out
  // its whole text again at each change, so each run is as long as the text before it,
  // and the typing takes time in proportion to the text's length. Between two runs the
  // run can end.
  const bool phrases = std::dynamic_pointer_cast<platform::TextView>(input) != nullptr;
  std::size_t at = 0, keysTyped = 0;
  while (at < typed.size()) {
    if (ending()) return narrate("typing into " + echoed(field) + " stops: the run ends");
    const std::size_t from = at;
    const std::size_t run = phrases ? std::max(kKeysARun, keysTyped) : kKeysARun;
    for (std::size_t keys = 0; keys < run && at < typed.size(); ++keys, ++keysTyped) platform::nextCodePoint(typed, at);
    if (phrases)
      driver_.confirmComposition(typed.substr(from, at - from));
    else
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
    for (const auto& seen : seenViews())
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
    auto [last, before] = lastWord(what);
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
  if (found.empty()) {
    // A button of a web page is pressed, not tapped.
    if (auto page = pressedPage())
      if (auto answer = askPage(*page, pressScript(what, false));
          answer && !answer->error && answer->value["found"].intValue() > 0)
        return narrate("cannot tap: \"" + echoed(what) + "\" is a button of " + pageName(*page) + ": press " +
                       echoed(what) + " presses it");
    return narrate("cannot tap: nothing on screen shows \"" + echoed(name) + "\" (screen lists what does)");
  }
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

std::shared_ptr<platform::WebView> RunConsole::pressedPage() const {
  std::shared_ptr<platform::WebView> front;
  for (const auto& view : seenViews())
    if (auto page = std::dynamic_pointer_cast<platform::WebView>(view)) front = page;
  return front ? front : shownGamePage();
}

std::string RunConsole::pageName(const platform::WebView& page) const {
  if (&page == shownGamePage().get()) return "the game page";
  return page.title().empty() ? std::string("the web page") : "the page \"" + page.title() + "\"";
}

void RunConsole::pressCommand(const std::string& what) {
  auto page = pressedPage();
  if (!page) return narrate("cannot press: no web page is on screen (press is for a web page's buttons; tap for the rest)");
  const std::string where = pageName(*page);
  const std::optional<PageAnswer> answer = askPage(*page, pressScript(what, false));
  if (!answer) return narrate("cannot press: " + where + " did not answer in time");
  if (answer->error) return narrate("cannot press: " + where + "'s script failed (" + answer->error->description + ")");
  const int found = answer->value["found"].intValue();
  if (found != 1)
    return narrate("cannot press: " +
                   (found == 0 ? "no button of " + where + " shows" : std::to_string(found) + " buttons of " + where + " show") +
                   " \"" + echoed(what) + "\"; its buttons: " + platform::joined(pageButtonsIn(answer->value), ", ") +
                   (found > 1 ? " (press #ID picks one by its id)" : ""));
  // A finger reaches the button only where nothing stands in front of the page.
  const platform::Point at{answer->value["x"].doubleValue(), answer->value["y"].doubleValue()};
  if (!reachableAt(*page, at))
    return narrate("cannot press: something in front covers \"" + echoed(what) + "\" on " + where +
                   " (screen lists what is in front)");
  act("the player presses \"" + answer->value["pressed"].stringValue() + "\" on " + where);
  const std::optional<PageAnswer> pressed = askPage(*page, pressScript(what, true));
  if (!pressed || pressed->error || pressed->value["found"].intValue() != 1)
    narrate("the press did not reach " + where + " (it changed meanwhile)");
}

void RunConsole::scrollCommand(const std::string& args) {
  std::string name, how = "page";
  for (std::string rest = args; !rest.empty();) {
    auto [word, after] = firstWord(rest);
    if (word == "page" || word == "end")
      how = word;
    else
      name = identifierIn(word);
    rest = after;
  }
  std::shared_ptr<platform::ScrollView> list;
  for (const auto& seen : seenViews()) {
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
  const std::string listName =
      list->accessibilityIdentifier().empty() ? std::string("the list") : "#" + list->accessibilityIdentifier();
  act("the player scrolls " + listName + (how == "end" ? " to its end" : " down a page"));
  if (how == "end") {
    // A paged list loads its next page once its end shows: the player goes on to the end
    // of what came, until no page comes.
    auto table = std::dynamic_pointer_cast<platform::TableView>(list);
    auto rows = [&] { return table ? table->numberOfRowsInSection(0) : 0; };
    for (int pages = 0; pages < kMostPagesScrolled && !ending(); ++pages) {
      const int before = rows();
      driver_.scrollToEnd(list);
      settleAWhile();
      auto footer = table ? table->refreshFooter() : nullptr;
      platform::mainLoop().runUntil(
          [&] {
            return ending() || !footer ||
                   (footer->state() != platform::RefreshState::Refreshing &&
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
      where = "rows " + std::to_string(first + 1) + "–" + std::to_string(last + 1) + " of " +
              std::to_string(table->numberOfRowsInSection(0)) + " show";
  }
  // What the scroll loaded is told before where it stopped.
  watch();
  narrate(listName + (where.empty() ? std::string(" has stopped") : ": " + where));
}

void RunConsole::screenCommand(bool all) {
  std::vector<std::string> lines;
  const std::shared_ptr<platform::WebView> front = pressedPage();
  // A list's row reads as one line, its texts and controls side by side.
  const View* lastCell = nullptr;
  bool frontListed = false, frontCovered = false;
  std::vector<ListedView> listed;
  if (all)
    listed = everyView();
  else
    for (const auto& view : seenViews()) listed.push_back({view, false});
  for (const auto& [seen, covered] : listed) {
    const View* cell = seen.get();
    while (cell && !dynamic_cast<const platform::TableViewCell*>(cell)) cell = cell->superview();
    if (std::string line = screenLine(*seen); !line.empty()) {
      if (covered) line += " (covered)";
      if (cell && cell == lastCell && !lines.empty())
        lines.back() += " · " + line;
      else
        lines.push_back(line);
      lastCell = cell;
    }
    if (front && seen == front) {
      frontListed = true;
      frontCovered = covered;
    }
  }
  if (front && frontListed) {
    // An id no element has: the script presses nothing and lists the buttons.
    if (const std::optional<PageAnswer> answer = askPage(*front, pressScript("#\x01", false)); answer && !answer->error) {
      const std::vector<std::string> buttons = pageButtonsIn(answer->value);
      for (const std::string& button : buttons)
        lines.push_back("page button " + button + (frontCovered ? " (covered)" : " (press it)"));
      if (buttons.empty()) lines.push_back("(no button on the page yet: it may still be loading)");
    } else {
      lines.push_back("(the page did not say which buttons it has)");
    }
  }
  narrate(all ? "on screen, every window, front-most first, what is covered marked (covered):"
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
