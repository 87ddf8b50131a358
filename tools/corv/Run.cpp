#include "tools/corv/Run.h"

#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "aggregation/core/SDKCooperater.h"
#include "app/AppDelegate.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/ServerConfig.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/webengine/WebEngineModule.h"
#include "sim/harness/SimExchange.h"
#include "sim/harness/SimResources.h"
#include "sim/world/SimWorld.h"
#include "tools/corv/DemoSteps.h"
#include "tools/corv/PaymentRoads.h"
#include "tools/corv/RunConsole.h"
#include "tools/corv/StdinLines.h"
#include "tools/corv/SdkLog.h"
#include "tools/corv/SimAccounts.h"
#include "tools/corv/SimCommand.h"

namespace corv {

namespace {

namespace fs = std::filesystem;

volatile std::sig_atomic_t interrupted = 0;

// How long the bundle's channel server has to answer the first look at it.
constexpr double kProbeSeconds = 8;

int runFailed(const std::string& text) {
  std::fprintf(stderr, "corv run: %s\n", text.c_str());
  return 1;
}

// The device the client keeps from run to run, as a phone keeps its app's data.
fs::path keptDeviceRoot() {
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".corv" / "device";
  return fs::temp_directory_path() / "corv-device";
}

// A temporary directory for the simulators' bundle and their device, removed with it.
class ScratchDir {
 public:
  ScratchDir() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "corv-run-XXXXXX").string();
    if (!ec && ::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// One look at the bundle's channel server, the first the login talks to: a bundle
// whose servers do not answer (the built-in one names placeholder hosts) is said in
// one line, before the player meets the login's "服务器错误".
void probeBundleServers() {
  const std::string base = platform::ServerConfig::current().url("channel.api");
  if (base.empty()) return;
  platform::HttpRequest request("GET", base);
  request.timeout = platform::seconds(kProbeSeconds);
  request.handleCookies = false;
  request.verifyTLS = false;  // only whether something answers counts
  platform::HttpClient::shared().send(request, nullptr, [base](const platform::HttpResult& result) {
    if (result.ok()) return;
    narrate("the bundle's servers do not answer (the channel server at " + base + ": " + result.error->description +
            "): no login can go through. `corv sim` starts simulated servers and prints a bundle for them, and "
            "`corv run` without a bundle plays against simulated servers started in the same process");
  });
}

// The simulators of a run without a bundle, with their bundle in `bundle`.
bool startRunWorld(sim::SimWorld& world, const fs::path& bundle, std::string& error) {
  // The servers' lines go to the SDKs' log, off the story.
  world.setRequestListener(
      [](const std::string& server, const sim::SimRequest& request, const std::string& outcome) {
        platform::log(platform::LogLevel::Info, "[sim]", servedRequestLine(server, request, outcome));
      });
  if (!world.start()) {
    error = world.error();
    return false;
  }
  if (!world.writeBundle(bundle)) {
    error = world.error();
    return false;
  }
  if (std::string failed = writeSimAccounts(bundle.string(), seededSimAccounts()); !failed.empty()) {
    error = failed;
    return false;
  }
  narrate("no bundle named: the client plays against simulated servers started here, as corv sim starts them "
          "(channel server on " +
          shortURL(world.channel().baseURL()) + ", publisher on " + shortURL(world.publisher().baseURL()) +
          ", and the rest); they end with the run");
  narrate(seededAccountsStory());
  return true;
}

int playClient(const fs::path& bundle, const fs::path& deviceRoot, bool simulated,
               const std::shared_ptr<LogWatch>& logWatch) {
  platform::ProcessOptions options;
  options.deviceRoot = deviceRoot;
  options.bundleDir = bundle;
  options.bundleId = "com.corv.game";
  options.clock = platform::ClockKind::Real;
  narrate("bundle " + bundle.string());
  narrate("device root " + options.deviceRoot.string());
  int status = 0;
  options.exitHandler = [&status](int code) {
    // The client ends itself (the login-disable prompt): the run loop stops.
    status = code;
    platform::mainLoop().stop();
  };
  platform::Process process(options);
  // Ctrl-C or a termination request ends the app the way the system would.
  std::signal(SIGINT, [](int) { interrupted = 1; });
  std::signal(SIGTERM, [](int) { interrupted = 1; });
  auto& app = platform::Application::sharedApplication();
  auto delegate = std::make_shared<GameAppDelegate>();
  std::optional<SimAccounts> accounts = readSimAccounts(bundle.string());
  // A device that plays against the simulators has their wallet app, as the demo's has.
  const bool walletApp = simulated || accounts.has_value();
  RunConsole console(*delegate, std::move(accounts), walletApp, logWatch,
                     RunConsole::Hooks{.stop = [] { platform::mainLoop().stop(); },
                                       .interrupted = [] { return interrupted != 0; }});
  // The console looks at the screen five times a second, and ends the run once the
  // system asks it to.
  platform::TimerId watch = platform::Dispatch::current().schedule(platform::mainQueue(), platform::milliseconds(200),
                                                                   platform::milliseconds(200),
                                                                   [&console] { console.watch(); });
  if (!simulated) probeBundleServers();
  app.launch(delegate);
  // The game's own payments come back on its scheme.
  app.registerURLScheme(kDemoScheme);
  platform::mainLoop().drain();
  console.launched();
  narrate("application launched; the login window opens in 3 s (quit, the end of input (Ctrl-D) or Ctrl-C ends the run)");
  console.introduce();
  {
    StdinLines commands(
        platform::mainLoop(), [&console](const std::string& line) { console.perform(line); },
        [&console] { console.inputEnded(); });
    platform::mainLoop().run();
  }
  platform::Dispatch::current().cancel(watch);
  app.terminate();
  narrate("application terminated");
  return status;
}

}  // namespace

int runClient(const RunOptions& run) {
  const bool simulated = run.bundleDir.empty();
  fs::path bundle = run.bundleDir;
  std::error_code ec;
  if (simulated) {
    // The simulators serve their pages and keys from there: without it nothing can start.
    if (std::string missing = sim::resourceDirMissing(); !missing.empty())
      return runFailed(missing + ", or name a bundle directory");
  } else {
    if (!fs::is_directory(bundle, ec)) return runFailed("no bundle directory at " + bundle.string());
    // The shell cannot start without its publisher configuration; a directory without
    // it is not a client bundle.
    if (!fs::is_regular_file(bundle / "CorvSuperSDK.plist", ec))
      return runFailed(bundle.string() + " is not a client bundle: it has no CorvSuperSDK.plist");
    bundle = fs::absolute(bundle, ec);
  }
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) return runFailed("no temporary directory for the SDKs' log (TMPDIR): " + ec.message());
  std::optional<ScratchDir> scratch;
  fs::path deviceRoot;
  if (const char* set = std::getenv("CORV_DEVICE_ROOT"); set && *set) deviceRoot = set;
  if (simulated) {
    scratch.emplace();
    if (scratch->path().empty()) return runFailed("cannot make a directory for the simulators' bundle in the temp dir");
    bundle = scratch->path() / "bundle";
    // The simulators are new at every run, and so is the device: what a kept one
    // remembers (a saved login) belongs to servers that are gone.
    if (deviceRoot.empty()) deviceRoot = scratch->path() / "device";
  }
  if (deviceRoot.empty()) deviceRoot = keptDeviceRoot();
  // The web engine's storage belongs to the device, like the rest of the app's data.
  ::setenv("XDG_DATA_HOME", (deviceRoot / "web-data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (deviceRoot / "web-cache").c_str(), 1);

  if (std::string error = platform::WebEngineModule::load(); !error.empty()) return runFailed(error);
  if (!platform::WebEngineModule::install())
    return runFailed(
        "the game page's web engine needs a display and found none; set DISPLAY, or run it as "
        "`xvfb-run -a corv run`");

  // The log outlives the run, for the player to read once it is over.
  const fs::path logPath = temp / ("corv-run-" + std::to_string(::getpid()) + ".log");
  fs::remove(logPath, ec);
  auto logFile = platform::FileLogSink::open(logPath);
  if (!logFile) {
    platform::WebEngineModule::uninstall();
    return runFailed(logFile.error().description);
  }
  auto logWatch = std::make_shared<LogWatch>();
  auto sdkLog = std::make_shared<SdkLogSink>(*logFile, run.verbose, logWatch);
  int status = 0;
  {
    SdkLogScope scope(sdkLog);
    narrate("the SDKs' log goes to " + logPath.string() +
            (run.verbose ? " and to standard error" : "; corv run -v shows it here too"));
    std::optional<sim::SimWorld> world;
    if (simulated) {
      world.emplace();
      if (std::string error; !startRunWorld(*world, bundle, error)) status = runFailed(error);
    }
    if (status == 0) status = playClient(bundle, deviceRoot, simulated, logWatch);
    if (world) world->stop();
  }
  platform::WebEngineModule::uninstall();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  narrate("the SDKs' log (" + std::to_string(sdkLog->lines()) + " lines) is in " + logPath.string());
  return status;
}

}  // namespace corv
