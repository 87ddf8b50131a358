#include "tools/corv/Run.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "aggregation/core/SDKCooperater.h"
#include "app/AppDelegate.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"
#include "platform/webengine/WebEngineModule.h"
#include "sim/harness/SimResources.h"
#include "tools/corv/RunConsole.h"
#include "tools/corv/SimAccounts.h"

namespace corv {

namespace {

namespace fs = std::filesystem;

volatile std::sig_atomic_t interrupted = 0;

int runFailed(const std::string& text) {
  std::fprintf(stderr, "corv run: %s\n", text.c_str());
  return 1;
}

// The device the client keeps from run to run, as a phone keeps its app's data.
fs::path deviceRoot() {
  if (const char* set = std::getenv("CORV_DEVICE_ROOT"); set && *set) return set;
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".corv" / "device";
  return fs::temp_directory_path() / "corv-device";
}

}  // namespace

int runClient(const std::string& bundleDir) {
  fs::path bundle = bundleDir;
  if (bundle.empty()) {
    if (std::string missing = sim::resourceDirMissing(); !missing.empty())
      return runFailed(missing + ", or name a bundle directory");
    bundle = sim::resourcePath("resources");
  }
  std::error_code ec;
  if (!fs::is_directory(bundle, ec)) return runFailed("no bundle directory at " + bundle.string());
  // The shell cannot start without its publisher configuration; a directory without it
  // is not a client bundle.
  if (!fs::is_regular_file(bundle / "CorvSuperSDK.plist", ec))
    return runFailed(bundle.string() + " is not a client bundle: it has no CorvSuperSDK.plist");

  platform::ProcessOptions options;
  options.deviceRoot = deviceRoot();
  options.bundleDir = bundle;
  options.bundleId = "com.corv.game";
  options.clock = platform::ClockKind::Real;
  // The web engine's storage belongs to the device, like the rest of the app's data.
  ::setenv("XDG_DATA_HOME", (options.deviceRoot / "web-data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (options.deviceRoot / "web-cache").c_str(), 1);
  if (std::string error = platform::WebEngineModule::load(); !error.empty()) return runFailed(error);
  if (!platform::WebEngineModule::install())
    return runFailed(
        "the game page's web engine needs a display and found none; set DISPLAY, or run it as "
        "`xvfb-run -a corv run`");

  narrate("bundle " + fs::absolute(bundle, ec).string());
  narrate("device root " + options.deviceRoot.string());
  int status = 0;
  {
    options.exitHandler = [&status](int code) {
      // The client ends itself (the login-disable prompt): the run loop stops.
      status = code;
      platform::mainLoop().stop();
    };
    platform::Process process(options);
    auto& center = platform::NotificationCenter::defaultCenter();
    std::vector<platform::NotificationObservation> observations;
    for (const char* name : {aggregation::kTesselTPInitDidFinishedNotification, aggregation::kTesselTPLoginNotification,
                             aggregation::kTesselTPLogoutNotification, aggregation::kTesselTPNotiRecharge,
                             aggregation::kTesselTPRealAuthNotification, aggregation::kTesselTPPauseOverNotification}) {
      // A login's notification carries its token: masked on a terminal, as the SDKs' log is.
      observations.emplace_back(center, center.addObserver(name, [](const platform::Notification& n) {
        const std::string info = n.userInfo.toJSON();
        narrate(n.name + " " + (::isatty(STDOUT_FILENO) == 1 ? platform::maskLogSecrets(info) : info));
      }));
    }

    // Ctrl-C or a termination request ends the app the way the system would.
    std::signal(SIGINT, [](int) { interrupted = 1; });
    std::signal(SIGTERM, [](int) { interrupted = 1; });
    auto& app = platform::Application::sharedApplication();
    auto delegate = std::make_shared<app::AppDelegate>();
    RunConsole console(*delegate, readSimAccounts(bundle.string()), [] {
      narrate("quit: the application terminates");
      platform::mainLoop().stop();
    });
    platform::NotificationObservation loginStory(
        center, center.addObserver(aggregation::kTesselTPLoginNotification,
                                   [&console](const platform::Notification& n) { console.loginFinished(n.userInfo); }));
    auto watchTick = [&console] {
      console.watch();
      if (!interrupted) return;
      interrupted = 0;
      narrate("interrupted: the application terminates");
      platform::mainLoop().stop();
    };
    platform::TimerId watch = platform::Dispatch::current().schedule(platform::mainQueue(), platform::milliseconds(200),
                                                                     platform::milliseconds(200), watchTick);

    app.launch(delegate);
    narrate("application launched; the login window opens in 3 s (Ctrl-C ends the run)");
    console.introduce();
    {
      StdinLines commands(platform::mainLoop(), [&console](const std::string& line) { console.perform(line); });
      platform::mainLoop().run();
    }
    platform::Dispatch::current().cancel(watch);
    app.terminate();
    narrate("application terminated");
  }
  platform::WebEngineModule::uninstall();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  return status;
}

}  // namespace corv
