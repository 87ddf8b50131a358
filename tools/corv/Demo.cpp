#include "tools/corv/Demo.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "app/AppDelegate.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSecureSdk.h"
#include "device/ovdid/ROZerari.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/QueryString.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebPage.h"
#include "platform/ui/Window.h"
#include "platform/webengine/WebEngineModule.h"
#include "sim/h5/H5CashierSite.h"
#include "sim/harness/SimResources.h"
#include "sim/world/SimWorld.h"
#include "tools/corv/DemoSteps.h"
#include "tools/corv/PaymentRoads.h"
#include "tools/corv/PlayerRoads.h"
#include "tools/corv/SampleGamePage.h"
#include "tools/corv/SdkLog.h"

namespace corv {

namespace {

namespace fs = std::filesystem;

// One token task of the security module: fingerprint report to the gateway, sdid and
// token back. False when no token came.
bool obtainToken() {
  struct Outcome {
    std::mutex mutex;
    std::optional<device::ASSTokenResult> result;
  };
  auto outcome = std::make_shared<Outcome>();
  device::ASSSecureSdk::initToken(0, platform::Value{{"tid", ""}, {"userid", ""}},
                                  [outcome](const device::ASSTokenResult& result) {
                                    std::lock_guard<std::mutex> lock(outcome->mutex);
                                    outcome->result = result;
                                  });
  waitFor(
      [&] {
        std::lock_guard<std::mutex> lock(outcome->mutex);
        return outcome->result.has_value();
      },
      40);
  std::lock_guard<std::mutex> lock(outcome->mutex);
  if (!outcome->result) {
    step("the security module had no answer from the gateway");
    return false;
  }
  bool obtained = !outcome->result->wkeyidToken.value_or("").empty();
  step(tokenStory(obtained));
  return obtained;
}

// The sample game page's script, played by its stand-in for the views without an
// engine; the page itself still comes from the publisher.
void serveSampleGamePage(const sim::PublisherSim& publisher) {
  auto visited = std::make_shared<std::set<std::string>>();
  platform::WebPages::current().servePrefix(
      publisher.gameUrl(), [visited](const platform::HttpRequest& request) -> std::shared_ptr<platform::WebPage> {
        std::string uid;
        if (auto url = platform::URL::parse(request.url); url && url->query()) {
          for (const auto& [key, value] : platform::queryPairs(*url->query())) {
            if (key == "uid") uid = platform::percentDecode(value).value_or(value);
          }
        }
        return std::make_shared<SampleGamePage>(uid, visited);
      });
}

// A fresh device keeps no web storage of an earlier demo either: the engine's data
// lives under the device root.
void keepWebDataUnder(const fs::path& root) {
  ::setenv("XDG_DATA_HOME", (root / "web-data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (root / "web-cache").c_str(), 1);
}

int playDemo(const DemoOptions& demo, const fs::path& root) {
  sim::SimWorld world;
  if (!world.start()) {
    step(world.error());
    return 1;
  }
  step("simulated channel server on " + shortURL(world.channel().baseURL()));
  step("simulated aggregation API servers on " + shortURL(world.aggregation().apiBase(0)) + " and " +
       std::to_string(world.aggregation().apiServerCount() - 1) + " more, gateway on " +
       shortURL(world.aggregation().gatewayBase()));
  step("simulated publisher on " + shortURL(world.publisher().baseURL()) + ", its game page at " +
       shortURL(world.publisher().gameUrl()));
  step("simulated mobile gateway on " + shortURL(world.gateway().baseURL()));

  platform::ProcessOptions options;
  options.deviceRoot = root / "device";
  options.bundleDir = root / "bundle";
  options.bundleId = "com.corv.game";
  // The page stand-in plays on the virtual clock, so the demo's minutes take a moment.
  // The real engine loads and runs the page in its own processes, in real time, and
  // tells the main loop only when it is done: under the virtual clock the demo would
  // move the client's time on past every time-out while a page is still loading.
  options.clock = demo.webEngine ? platform::ClockKind::Real : platform::ClockKind::Virtual;
  if (!world.writeBundle(options.bundleDir)) {
    step(world.error());
    return 1;
  }
  step("bundle written to " + options.bundleDir.string());

  int status = 0;
  {
    platform::Process process(options);
    step("fresh device at " + options.deviceRoot.string());
    if (!demo.webEngine) serveSampleGamePage(world.publisher());
    auto& app = platform::Application::sharedApplication();
    auto delegate = std::make_shared<GameAppDelegate>();
    app.launch(delegate);
    app.registerURLScheme(kDemoScheme);
    platform::mainLoop().drain();
    step("application launched, " + stateName(app.applicationState()) +
         ": the main window shows the root view, the game page waits hidden behind it");

    OnlineTimeStory onlineTime(world);
    if (!playPlayerRoads(world, *delegate)) status = 1;

    std::string ovdid = device::ROZerari::ovdid();
    step("the device's identifier for the payment and security SDKs: " + ovdid);
    if (ovdid.size() != 24 || ovdid == device::ROZerari::kNoIdentifier || ovdid == device::ROZerari::kFailed) status = 1;
    if (!obtainToken()) status = 1;

    // The cashier site is simulated with page models: its pages are models from here on.
    if (demo.webEngine) platform::WebEngineModule::uninstall();
    {
      sim::H5CashierSite site;
      if (!playPaymentRoads(world.gateway(), site)) status = 1;
    }

    app.enterBackground();
    const platform::ApplicationState away = app.applicationState();
    app.moveToForeground();
    step("the player leaves for the home screen (" + stateName(away) + ") and comes back (" +
         stateName(app.applicationState()) + ")");
    if (away != platform::ApplicationState::Background || app.applicationState() != platform::ApplicationState::Active)
      status = 1;

    if (!playPlayTimeEnd(world, onlineTime)) status = 1;
    app.terminate();
    step("application terminated");
  }
  world.stop();
  fs::remove_all(root);
  return status;
}

}  // namespace

int runDemo(const DemoOptions& demo) {
  // The simulators serve their pages and keys from there: without it nothing can start.
  if (std::string missing = sim::resourceDirMissing(); !missing.empty()) {
    std::fprintf(stderr, "corv demo: %s\n", missing.c_str());
    return 1;
  }
  std::error_code noTemp;
  const fs::path temp = fs::temp_directory_path(noTemp);
  if (noTemp) {
    std::fprintf(stderr, "corv demo: no temporary directory for the device and the log (TMPDIR): %s\n",
                 noTemp.message().c_str());
    return 1;
  }
  fs::path root = temp / ("corv-demo-" + std::to_string(::getpid()));
  fs::remove_all(root);

  if (demo.webEngine) {
    // The engine is a module of its own, so that the headless demo loads none of it.
    if (std::string error = platform::WebEngineModule::load(); !error.empty()) {
      std::fprintf(stderr, "corv demo --web-engine: %s\n", error.c_str());
      return 1;
    }
    keepWebDataUnder(root / "device");
    if (!platform::WebEngineModule::install()) {
      std::fputs(
          "corv demo --web-engine: the web engine needs a display and found none; "
          "run it as `xvfb-run -a corv demo --web-engine`\n",
          stderr);
      return 1;
    }
    step("the game page runs in the WebKitGTK engine");
  }

  // The log outlives the device root, for the player to read once the demo is over.
  const fs::path logPath = temp / ("corv-demo-" + std::to_string(::getpid()) + ".log");
  std::error_code ignored;
  fs::remove(logPath, ignored);
  auto logFile = platform::FileLogSink::open(logPath);
  if (!logFile) {
    std::fprintf(stderr, "corv demo: %s\n", logFile.error().description.c_str());
    return 1;
  }
  auto sdkLog = std::make_shared<SdkLogSink>(*logFile, demo.verbose);
  int status;
  {
    SdkLogScope scope(sdkLog);
    status = playDemo(demo, root);
  }
  step(status == 0 ? "done" : "failed");
  step("the SDKs' log (" + std::to_string(sdkLog->lines()) + " lines) is in " + sdkLog->path().string() +
       (demo.verbose ? "" : "; corv demo -v shows it as it happens"));
  return status;
}

}  // namespace corv
