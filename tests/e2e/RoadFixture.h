// A game client launched from its application delegate against the simulated world, on
// a fresh device root and the virtual clock: the bundle points at every simulator, the
// game page is the sample page's model, and the player is played through the headless
// UI driver. The servers keep their own virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "app/MyViewController.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/WebPage.h"
#include "sim/world/SimWorld.h"
#include "tests/e2e/GamePageModel.h"
#include "tests/support/TestProcess.h"

namespace e2etest {

// Public: the rows of a table of roads play it from outside.
class RoadFixture : public ::testing::Test {
 public:
  // The world's servers; their clock is the fixture's own.
  explicit RoadFixture(sim::SimWorldOptions options = {})
      : world{sim::SimWorldOptions{.clock = &serverClock, .apiServers = options.apiServers, .tls = options.tls}} {}
  void SetUp() override;
  void TearDown() override;

  // The application's launch, as the system does it.
  void launch();
  // Ends the app as the system does, then starts its process again on the same device
  // root and bundle, ready for launch(): what the game and the fixture heard is cleared.
  // `whileDown` runs when no app holds the device root.
  void relaunchProcess(const std::function<void()>& whileDown = {});
  // Runs the main loop, moving the virtual clock on to whatever falls due next, until
  // `done` holds or `seconds` of virtual time have passed; whether it holds.
  bool waitFor(const std::function<bool()>& done, double seconds = 30);
  // Lets `seconds` of virtual time pass with everything that falls due in them.
  void pass(double seconds);

  // The player in the open login window: the password page, then what the server asks
  // for (the real-name form, the notice) and the sub-account `sub`.
  void logIn(const std::string& sub = sim::SimWorld::kFirstSub);
  // The player picks the sub-account once the window offers it.
  void pick(const std::string& sub);
  // A login window of the channel is on screen.
  bool loginWindowOpen() const;
  // The game view is on screen with a page whose URL carries the uid of the last login
  // the publisher heard.
  bool gameShown() const;
  app::MyViewController& root() const;
  // The game page on screen now.
  std::shared_ptr<GamePageModel> page() const { return pages_.empty() ? nullptr : pages_.back(); }
  // The page's buy button.
  void payOnPage();
  // The page's order, up to the channel's pay screen with its pay ways.
  void openPayScreen();
  // The player logs in and the game page with the login's uid comes up.
  void logInToTheGame(const std::string& sub = sim::SimWorld::kFirstSub);
  // After a logout the game is hidden and the login window opens, waiting for the
  // player: no login happens without them.
  void expectTheLoginWindowWaiting();
  // The player's platform coins on the channel server.
  std::string coins();
  // Seconds of the process's virtual clock since the launch.
  double now() const;

  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  mutable sim::SimWorld world;
  corvtest::TestProcess process{corvtest::TestProcessOptions{.bundleId = "com.corv.game"}};
  std::shared_ptr<app::AppDelegate> delegate;
  platform::UIDriver driver;
  std::shared_ptr<GameLog> game = std::make_shared<GameLog>();
  // The aggregation notifications the game heard, by name, with their user info and
  // when (now()).
  struct Heard {
    std::string name;
    platform::Value userInfo;
    double at;
  };
  std::vector<Heard> heard;
  std::vector<platform::Value> heardAs(const std::string& name) const;
  std::vector<platform::NotificationObservation> observations;
  std::optional<int> exitStatus;  // the application ended itself
  // The game page fetched from the publisher as a web view fetches any page, instead of
  // played by the page model: the publisher's faults on it then reach the web view, and
  // what it answers is shown as it stands (no script runs).
  bool gamePageFromPublisher = false;
  platform::TimePoint launchedAt{};

 private:
  void startProcess(const std::function<void()>& whileDown = {});
  std::vector<std::shared_ptr<GamePageModel>> pages_;
};

}  // namespace e2etest
