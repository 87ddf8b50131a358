#include "tools/corv/Demo.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "channel/core/VorlixSDK.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSecureSdk.h"
#include "device/ovdid/ROZerari.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "platform/foundation/URL.h"
#include "sim/cashier/MobileGatewaySim.h"
#include "sim/channel/ChannelSim.h"
#include "sim/h5/H5CashierSite.h"
#include "sim/harness/SimResources.h"
#include "tools/corv/ChannelRoads.h"
#include "tools/corv/PaymentRoads.h"

namespace corv {

namespace {

namespace fs = std::filesystem;

// The bundle the demo's client reads: the project's resources plus a servers.plist
// that points every address at the simulators.
bool writeBundle(const fs::path& bundle, const platform::Value& servers) {
  fs::create_directories(bundle);
  std::error_code ec;
  const fs::path resources = sim::resourcePath("resources");
  fs::copy(resources, bundle, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) {
    step("cannot copy the resources from " + resources.string() + ": " + ec.message() +
         " (set CORV_RESOURCE_DIR to the corv-resources directory)");
    return false;
  }
  // The channel SDK's wallet payments come back on "VorlixOrviPayScheme<game id>".
  std::string gameId;
  if (auto wc = platform::PropertyList::readFile(bundle / "WC.plist"); wc.ok())
    gameId = (*wc)["VORLIX_GAMEID"].stringValue();
  const platform::Value schemes = platform::Value::array({kDemoScheme, "VorlixOrviPayScheme" + gameId});
  platform::Value info = {
      {"CFBundleIdentifier", "com.corv.game"},
      {"CFBundleShortVersionString", "1.0"},
      {"CFBundleVersion", "1"},
      {"CFBundleDisplayName", "Corv"},
      {"CFBundleURLTypes", platform::Value::array({platform::Value{{"CFBundleURLSchemes", schemes}}})}};
  for (auto& [name, value] : std::initializer_list<std::pair<const char*, platform::Value>>{
           {"Info.plist", info}, {"servers.plist", servers}}) {
    auto bytes = platform::PropertyList::write(value, platform::PropertyListFormat::XML);
    if (!bytes || !platform::writeFileAtomically(bundle / name, bytes->data(), bytes->size()).ok()) {
      step(std::string("cannot write ") + name);
      return false;
    }
  }
  return true;
}

// The application: one window whose root controller shows the game's name; the
// wallet's return URLs go to the channel SDK or, for the demo's own scheme, straight to
// the payment SDK.
class DemoAppDelegate : public platform::ApplicationDelegate {
 public:
  bool didFinishLaunchingWithOptions(platform::Application&, const platform::Value&) override {
    window = std::make_shared<platform::Window>();
    auto root = std::make_shared<platform::ViewController>();
    auto title = std::make_shared<platform::Label>(platform::Rect{20, 100, 200, 40});
    title->setText("Corv");
    root->view()->addSubview(title);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    return true;
  }
  bool openURL(platform::Application& app, const std::string& url, const platform::Value& options) override {
    auto parsed = platform::URL::parse(url);
    if (parsed && parsed->scheme() != kDemoScheme) {
      // The channel SDK's own return URLs, as a game hands them on.
      channel::VorlixSDK::application_openURL_options(app, url, options);
      return true;
    }
    if (!parsed || parsed->host() != "safepay") return false;
    orvipay::VuvazuZOD::defaultService().processOrderWithPaymentResult(url, nullptr);
    return true;
  }
  std::shared_ptr<platform::Window> window;
};

// One token task of the security module: fingerprint report to the gateway, sdid and
// token back. False when no token came.
bool obtainToken() {
  struct Outcome {
    std::mutex mutex;
    std::optional<device::ASSTokenResult> result;
  };
  auto outcome = std::make_shared<Outcome>();
  device::ASSSecureSdk::initToken(0, platform::Value{{"tid", ""}, {"userid", ""}}, [outcome](const device::ASSTokenResult& result) {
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
    step("security token: no answer");
    return false;
  }
  bool obtained = !outcome->result->wkeyidToken.value_or("").empty();
  step("security token: sdid " + outcome->result->wkeyid.value_or("") + ", token " +
       (obtained ? "obtained" : "not obtained"));
  return obtained;
}

}  // namespace

void step(const std::string& text) {
  std::printf("[demo] %s\n", text.c_str());
  std::fflush(stdout);
}

bool waitFor(const std::function<bool()>& done, double seconds) {
  platform::RunLoop& loop = platform::mainLoop();
  platform::Dispatch& dispatch = platform::Dispatch::current();
  platform::Clock& clock = platform::currentClock();
  const platform::TimePoint end = clock.now() + platform::seconds(seconds);
  for (;;) {
    // A server that is slow to answer holds the loop here in real time; one that
    // never answers is let go by its request's time-out, a timer like any other.
    loop.pumpUntilIdle(platform::seconds(2));
    if (done()) return true;
    const std::optional<platform::TimePoint> next = dispatch.nextDue();
    if (!next || *next > end) {
      // Nothing falls due in time: the time runs out as it would have.
      loop.advance(std::max(end - clock.now(), platform::Duration::zero()));
      loop.pumpUntilIdle(platform::seconds(2));
      return done();
    }
    loop.advance(std::max(*next - clock.now(), platform::Duration::zero()));
  }
}

int runDemo() {
  fs::path root = fs::temp_directory_path() / ("corv-demo-" + std::to_string(::getpid()));
  fs::remove_all(root);

  sim::MobileGatewaySim gateway;
  if (!gateway.start()) {
    step("the gateway simulator did not start");
    return 1;
  }
  step("simulated mobile gateway on " + gateway.baseURL());
  sim::ChannelSeed seed;
  seed.accounts.push_back({.userName = "player01", .password = "secret01", .phone = "13800000001"});
  sim::ChannelSim channelServer(seed);
  if (!channelServer.start()) {
    step("the channel simulator did not start");
    return 1;
  }
  step("simulated channel server on " + channelServer.baseURL());

  platform::ProcessOptions options;
  options.deviceRoot = root / "device";
  options.bundleDir = root / "bundle";
  options.bundleId = "com.corv.game";
  options.clock = platform::ClockKind::Virtual;
  platform::Value servers = {{"gateway.mgw", gateway.gatewayURL()},
                             {"orvipay.mgw", gateway.gatewayURL()},
                             {"orvipay.sdklog", gateway.logURL()},
                             {"ovdid.aid", gateway.baseURL()}};
  const platform::Value channelEntries = channelServer.serverEntries();
  for (const auto& [key, value] : channelEntries.asDictionary()) servers.set(key, value);
  if (!writeBundle(options.bundleDir, servers)) return 1;
  step("bundle written to " + options.bundleDir.string());

  int status = 0;
  {
    platform::Process process(options);
    step("fresh device at " + options.deviceRoot.string());
    auto& app = platform::Application::sharedApplication();
    auto delegate = std::make_shared<DemoAppDelegate>();
    app.launch(delegate);
    platform::mainLoop().drain();
    step("application launched, state " + std::to_string(static_cast<int>(app.applicationState())));
    if (auto key = app.keyWindow()) step("key window:\n" + key->describe());

    std::string ovdid = device::ROZerari::ovdid();
    step("device identifier (OVDID) " + ovdid);
    if (ovdid.size() != 24 || ovdid == device::ROZerari::kNoIdentifier || ovdid == device::ROZerari::kFailed) status = 1;

    if (!obtainToken()) status = 1;

    if (!playChannelRoads(channelServer)) status = 1;

    {
      sim::H5CashierSite site;
      if (!playPaymentRoads(gateway, site)) status = 1;
    }

    app.enterBackground();
    app.moveToForeground();
    step("background and foreground round trip, state " + std::to_string(static_cast<int>(app.applicationState())));
    app.terminate();
    step("application terminated");
  }
  gateway.stop();
  channelServer.stop();
  fs::remove_all(root);
  step(status == 0 ? "done" : "failed");
  return status;
}

int runClient(const std::string& bundleDir) {
  std::fprintf(stderr, "corv run: the game shell is not part of this build yet (bundle %s)\n", bundleDir.c_str());
  return 1;
}

}  // namespace corv
