// What `corv run` tells the player and takes from them. The native screens are
// headless, so the run says what appears (the login window, the real-name form, the
// notice, the sub-account list, the game page) and what the player can do there, and
// plays the commands read from stdin, one a line, through the UI driver as a finger
// would: login ACCOUNT PASSWORD, type FIELD TEXT, tap TEXT, screen, help, quit.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/UIDriver.h"
#include "tools/corv/SimAccounts.h"

namespace app {
class AppDelegate;
}  // namespace app

namespace platform {
class RunLoop;
class Value;
}  // namespace platform

namespace corv {

// One line of the run's story on stdout, at once.
void narrate(const std::string& text);

// Main thread only.
class RunConsole {
 public:
  // `accounts`: what the bundle's simulators accept, when `corv sim` wrote the bundle.
  // `quit` ends the run.
  RunConsole(app::AppDelegate& delegate, std::optional<SimAccounts> accounts, std::function<void()> quit);

  // The commands, once the application is launched.
  void introduce() const;
  // A look at the screen: says what appeared or went since the last look.
  void watch();
  // The aggregation SDK's login result.
  void loginFinished(const platform::Value& userInfo);
  // One line the player typed.
  void perform(const std::string& line);

 private:
  // Something that appears on screen, and what the player can do when it does.
  struct Scene {
    std::function<bool()> present;
    std::function<std::string()> story;
  };
  void performOne(const std::string& line);
  void loginCommand(const std::string& account, const std::string& password);
  void typeCommand(const std::string& field, const std::string& text);
  void tapCommand(const std::string& text);
  void screenCommand();
  void helpCommand() const;
  std::string loginHint() const;
  std::string gamePageURL() const;

  app::AppDelegate& delegate_;
  std::optional<SimAccounts> accounts_;
  std::function<void()> quit_;
  platform::UIDriver driver_;
  std::vector<Scene> scenes_;
  std::vector<bool> present_;        // per scene, at the last look
  std::string shownPage_;            // the game page's URL at the last look, "" while hidden
  std::deque<std::string> waiting_;  // lines not yet performed
  bool performing_ = false;
};

// Reads stdin on a thread of its own and hands each line to the main queue, where
// `onLine` runs it. The end of stdin ends the reading only. Destroying it (main
// thread) stops the thread and drops the lines not yet run.
class StdinLines {
 public:
  StdinLines(platform::RunLoop& loop, std::function<void(const std::string&)> onLine);
  ~StdinLines();
  StdinLines(const StdinLines&) = delete;
  StdinLines& operator=(const StdinLines&) = delete;

 private:
  struct Receiver;
  void read();

  platform::RunLoop& loop_;
  std::shared_ptr<Receiver> receiver_;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace corv
