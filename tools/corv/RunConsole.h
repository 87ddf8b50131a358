// What `corv run` tells the player and takes from them. The native screens are
// headless, so the run says what appears, in the demo's words, the moment it does: a
// toast or an alert as it is added to a window (a toast is gone 2.3 s later), a screen
// opened or closed (the login window, the real-name form, the notice, the sub-account
// list, the pay screen, the wallet app, the pay result, the user center with its tabs
// and pages, the ledger, a web page, a claimed gift pack's code, the play-time end
// screen) at the next look, five times a second, each result the game hears from the
// aggregation SDK, and what the SDKs' log alone would say (a damaged file, a URL no
// app opens, a failed publisher order). What happens while a command acts is told
// after the command's own line, in the order it happened.
//
// It plays the commands read from stdin, one a line, through the UI driver as a finger
// would (see kConsoleCommands in RunConsole.cpp and `help`), and ends the run at quit,
// at the end of input, or when the system asks (Ctrl-C, SIGTERM): nothing typed after
// that runs.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIDriver.h"
#include "tools/corv/SimAccounts.h"

namespace app {
class AppDelegate;
}  // namespace app

namespace platform {
class ScrollView;
class Value;
class View;
class WebView;
}  // namespace platform

namespace sim {
class WalletApp;
}  // namespace sim

namespace corv {

class LogWatch;
class OverheardMessages;

// One line of the run's story on stdout, at once.
void narrate(const std::string& text);

// Main thread only; lives inside the application's process.
class RunConsole {
 public:
  struct Hooks {
    // Ends the run (the main loop); called once, when the run is to end.
    std::function<void()> stop;
    // Whether the system asked the run to end (Ctrl-C, SIGTERM); looked at between the
    // steps of a long command too, so that the run ends at once.
    std::function<bool()> interrupted;
  };
  // `accounts`: what the bundle's simulators accept, when `corv sim` wrote the bundle.
  // `walletApp`: the simulated wallet app is on the device (it plays against the
  // simulators), installed by the console. `log`: the SDKs' log lines worth telling,
  // when the run's log sink offers them.
  RunConsole(app::AppDelegate& delegate, std::optional<SimAccounts> accounts, bool walletApp,
             std::shared_ptr<LogWatch> log, Hooks hooks);
  ~RunConsole();
  RunConsole(const RunConsole&) = delete;
  RunConsole& operator=(const RunConsole&) = delete;

  // Once the application is launched: listens in on the game page's messages.
  void launched();
  // The commands.
  void introduce() const;
  // A look at the screen: says what appeared or went since the last look; ends the run
  // once the system asked.
  void watch();
  // One line the player typed.
  void perform(const std::string& line);
  // No more lines come (the end of stdin): the run ends once the lines typed before are done.
  void inputEnded();

 private:
  // Something that shows on screen, what to say when it appears and (optionally) when it goes.
  struct Scene {
    // Whether it shows now, given whether it showed at the last look.
    std::function<bool(bool)> present;
    std::function<std::string()> story;
    std::function<std::string()> gone;
  };

  // Telling (RunConsole.cpp).
  void buildScenes();
  void hearNotifications();
  void tell(const std::string& line);
  void flushHeld();
  void viewEntered(platform::View& view);
  void lookAtEntered();
  void tellMessages();
  void tellList();
  void tellLedger();
  void tellCodes();
  void tellWebPage();
  std::string loginWindowStory() const;
  std::string loginHint() const;
  bool userCenterOpen() const;
  std::shared_ptr<platform::WebView> shownGamePage() const;
  std::string gamePageURL() const;
  std::string text(const std::string& identifier) const;
  // The texts of the views with that identifier, as they stand from the top of the screen.
  std::vector<std::string> textsTopDown(const std::string& identifier) const;

  // Commands (RunConsoleCommands.cpp).
  void enqueue(std::optional<std::string> line);
  void performOne(const std::string& line);
  void performCommand(const std::string& command, const std::string& rest);
  // The command's own line, said before what it does takes time: what happens meanwhile
  // is told as it happens, after it.
  void act(const std::string& line);
  void loginCommand(const std::string& account, const std::string& password);
  void typeCommand(const std::string& field, const std::string& text);
  void tapCommand(const std::string& what);
  void pressCommand(const std::string& what);
  void scrollCommand(const std::string& args);
  void screenCommand(bool all);
  void helpCommand() const;
  // What the game's own code and the phone's system do (RunConsoleGame.cpp).
  void logoutCommand();
  void homeCommand();
  void returnCommand();
  void identityCommand();
  void orvipayCommand(const std::string& way);
  // Puts the simulated wallet app on the device, or takes it off.
  void installWallet(bool installed);
  bool inBackground() const;
  // The web page a press reaches: the front-most one on screen, else the game page
  // (which may be covered); null when none shows.
  std::shared_ptr<platform::WebView> pressedPage() const;
  std::string pageName(const platform::WebView& page) const;
  // Ends the run, saying why; nothing typed after runs.
  void end(const std::string& why);
  bool ending() const;

  app::AppDelegate& delegate_;
  std::optional<SimAccounts> accounts_;
  bool walletApp_;
  std::unique_ptr<sim::WalletApp> wallet_;  // while it is on the device
  int gameOrders_ = 0;                      // the game's own payments started
  bool gamePaying_ = false;                 // one of them waits for its result
  std::shared_ptr<LogWatch> log_;
  Hooks hooks_;
  bool ended_ = false;
  platform::UIDriver driver_;
  std::vector<Scene> scenes_;
  std::vector<bool> present_;  // per scene, at the last look
  std::string shownPage_;      // the game page's URL at the last look, "" while hidden
  std::string shownTab_;       // the user center's tab at the last look
  std::string shownWebPage_;   // the front-most other web page's URL, as told
  int webPageLooks_ = 0;       // looks since a new one loaded, waiting for its title
  std::string resultTold_;     // the pay result panel's status, as told
  std::size_t walletLaunches_ = 0;
  std::size_t recharges_ = 0;          // the recharge results the game heard
  std::size_t rechargesAtPayScreen_ = 0;  // ... when the pay screen opened
  bool helperTold_ = false;
  std::set<std::string> codesTold_;
  // The activity overlays told, with what they said.
  std::vector<std::pair<std::weak_ptr<platform::View>, std::string>> hudsTold_;
  // The list the player scrolled last, and what the story said of it.
  std::weak_ptr<platform::ScrollView> list_;
  int listRows_ = -1;
  bool listAtEnd_ = false;
  std::string ledgerTab_;  // the ledger's tab the story told, "" while no ledger shows
  std::shared_ptr<OverheardMessages> overheard_;
  std::size_t messagesTold_ = 0;
  std::vector<platform::NotificationObservation> observations_;
  // Views that entered a window this turn, looked at once the turn is over.
  std::vector<std::weak_ptr<platform::View>> entered_;
  bool lookPosted_ = false;
  // While a command acts, what happens meanwhile waits for the command's own line.
  bool holding_ = false;
  std::vector<std::string> held_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::deque<std::optional<std::string>> waiting_;  // lines not yet performed; none: the end of input
  bool performing_ = false;
};

}  // namespace corv
