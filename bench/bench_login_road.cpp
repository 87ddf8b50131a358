// The login road as a player meets it on a first launch: the client is launched from its
// application delegate on a fresh device root, against every simulator on loopback, on
// the virtual clock (the 3 s before the login window and every other timer cost no real
// time), with durable writes on as in the app, on the disk of the temporary directory.
// The player logs in by password, fills in the real-name form, closes the notice and
// picks the first sub-account; the road ends when the game view holds the game page URL
// that the publisher answered.
//
// Each iteration is one launch. Reported per launch (medians over the iterations): the
// real time from launch to the open login window and to the game page URL, the
// process's resident set after login (the simulators live in the same process), and
// the flushes (fsync) the platform made on the main thread and on other threads along
// the road. The run ends with one line per goal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/GoalLine.h"
#include "app/AppDelegate.h"
#include "app/CorvGameView.h"
#include "app/MyViewController.h"
#include "channel/login/realname/WCLoginRzView.h"
#include "channel/login/window/WCLoginVC.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/FileFlusher.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/WebPage.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "sim/harness/SimResources.h"
#include "sim/world/SimWorld.h"

namespace {

namespace fs = std::filesystem;
using RealClock = std::chrono::steady_clock;

struct LoginRoadSample {
  double toLoginWindowMs = 0;
  double toGamePageMs = 0;
  double rssAfterLoginMb = 0;
  double mainThreadFlushes = 0;
  double otherFlushes = 0;
};

std::vector<LoginRoadSample>& loginRoadSamples() {
  static std::vector<LoginRoadSample> samples;
  return samples;
}

double loginRoadMedian(double LoginRoadSample::*field) {
  std::vector<double> values;
  for (const auto& sample : loginRoadSamples()) values.push_back(sample.*field);
  return benchgoal::medianOf(std::move(values));
}

double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

double millisecondsSince(RealClock::time_point start) {
  return std::chrono::duration<double, std::milli>(RealClock::now() - start).count();
}

// Runs the main loop, moving the virtual clock on to whatever falls due next, until
// `done` holds or `seconds` of virtual time have passed.
bool playUntil(const std::function<bool()>& done, double seconds = 30) {
  platform::RunLoop& loop = platform::mainLoop();
  platform::Dispatch& dispatch = platform::Dispatch::current();
  platform::Clock& clock = platform::currentClock();
  const platform::TimePoint end = clock.now() + platform::seconds(seconds);
  for (;;) {
    loop.pumpUntilIdle(platform::seconds(3));
    if (done()) return true;
    const std::optional<platform::TimePoint> next = dispatch.nextDue();
    if (!next || *next > end) return false;
    loop.advance(std::max(*next - clock.now(), platform::Duration::zero()));
  }
}

bool channelLoginWindowOpen() {
  for (const auto& w : platform::Application::sharedApplication().windows())
    if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(w->rootViewController()))
      if (dynamic_cast<channel::WCLoginVC*>(nav->topViewController()) && !w->isHidden()) return true;
  return false;
}

// The player in the open login window, up to the sub-account; false where the road stops.
bool playPasswordLogin(platform::UIDriver& driver) {
  driver.settle();
  if (!driver.exists(platform::Query::identifier("password"))) driver.tap("密码登录");
  auto name = driver.find<platform::TextField>(platform::Query::identifier("name"));
  auto password = driver.find<platform::TextField>(platform::Query::identifier("password"));
  auto agree = driver.find<platform::Button>(platform::Query::identifier("agree"));
  if (!name || !password || !agree) return false;
  name->setText(sim::SimWorld::kPlayer);
  password->setText(sim::SimWorld::kPassword);
  if (!agree->isSelected()) driver.tap(agree);
  driver.tap(driver.findById("login"));
  const platform::Query form = platform::Query::className("WCLoginRzView");
  const std::string sub = sim::SimWorld::kFirstSub;
  if (!playUntil([&] { return driver.exists(form) || driver.exists(sim::SimWorld::kNotice) || driver.exists(sub); }))
    return false;
  if (driver.exists(form)) {
    auto rz = driver.find<channel::WCLoginRzView>(form);
    rz->nameF.lock()->setText(sim::SimWorld::kRealName);
    rz->codeF.lock()->setText(sim::SimWorld::kIdNumber);
    driver.tap("提交认证");
    if (!playUntil([&] { return driver.exists(sim::SimWorld::kNotice) || driver.exists(sub); })) return false;
  }
  if (driver.exists(sim::SimWorld::kNotice)) driver.tap("我知道了");
  if (!playUntil([&] { return driver.exists(sub); })) return false;
  driver.settle();
  driver.tap(sub);
  return true;
}

// One first launch, from the application delegate to the game page URL.
bool playLoginRoad(const fs::path& root, LoginRoadSample& sample, std::string& failure) {
  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  sim::SimWorld world{sim::SimWorldOptions{.clock = &serverClock}};
  if (!world.start() || !world.writeBundle(root / "bundle")) {
    failure = world.error();
    return false;
  }
  platform::ProcessOptions options;
  options.deviceRoot = root / "device";
  options.bundleDir = root / "bundle";
  options.bundleId = "com.corv.game";
  options.clock = platform::ClockKind::Virtual;
  options.durableWrites = true;
  platform::Process process(options);
  platform::WebPages::current().servePrefix(world.publisher().gameUrl(), [](const platform::HttpRequest&) {
    return std::make_shared<platform::StaticPage>("<html><head><title>game</title></head><body></body></html>");
  });
  const std::thread::id mainThread = std::this_thread::get_id();
  const std::uint64_t mainBefore = platform::flushCountOnThread(mainThread);
  const std::uint64_t allBefore = platform::flushCountInAll();

  const RealClock::time_point launched = RealClock::now();
  auto delegate = std::make_shared<app::AppDelegate>();
  platform::Application::sharedApplication().launch(delegate);
  if (!playUntil(channelLoginWindowOpen)) {
    failure = "the login window did not open";
    return false;
  }
  sample.toLoginWindowMs = millisecondsSince(launched);
  platform::UIDriver driver;
  if (!playPasswordLogin(driver)) {
    failure = "the login did not reach the sub-account: " + driver.describe();
    return false;
  }
  auto root_ = std::dynamic_pointer_cast<app::MyViewController>(delegate->window->rootViewController());
  const std::string uid = "uid=";
  const bool shown = playUntil([&] {
    return root_ && root_->gameView && !root_->gameView->isHidden() &&
           root_->gameView->gameView->URL().find(uid) != std::string::npos;
  });
  if (!shown) {
    failure = "the game page did not come up";
    return false;
  }
  sample.toGamePageMs = millisecondsSince(launched);
  sample.rssAfterLoginMb = residentMegabytes();
  const std::uint64_t onMain = platform::flushCountOnThread(mainThread) - mainBefore;
  // What the road left for the flusher counts too: it is the road's.
  process.fileFlusher().waitUntilFlushed();
  sample.mainThreadFlushes = static_cast<double>(onMain);
  sample.otherFlushes = static_cast<double>(platform::flushCountInAll() - allBefore - onMain);
  platform::Application::sharedApplication().terminate();
  return true;
}

void BM_LoginRoad(benchmark::State& s) {
  if (std::string missing = sim::resourceDirMissing(); !missing.empty()) {
    s.SkipWithError(missing.c_str());
    return;
  }
  char dir[] = "/tmp/bench_login_road.XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  int run = 0;
  for (auto _ : s) {
    const fs::path root = fs::path(dir) / std::to_string(run++);
    LoginRoadSample sample;
    std::string failure;
    if (!playLoginRoad(root, sample, failure)) {
      s.SkipWithError(failure.c_str());
      break;
    }
    s.SetIterationTime(sample.toGamePageMs / 1000.0);
    loginRoadSamples().push_back(sample);
    s.PauseTiming();
    std::error_code ec;
    fs::remove_all(root, ec);
    s.ResumeTiming();
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (loginRoadSamples().empty()) return;
  const auto median = loginRoadMedian;
  s.counters["login_window_ms"] = median(&LoginRoadSample::toLoginWindowMs);
  s.counters["game_page_ms"] = median(&LoginRoadSample::toGamePageMs);
  s.counters["rss_after_login_MB"] = median(&LoginRoadSample::rssAfterLoginMb);
  s.counters["main_thread_flushes"] = median(&LoginRoadSample::mainThreadFlushes);
  s.counters["other_flushes"] = median(&LoginRoadSample::otherFlushes);
}

// Eleven launches: enough for a median on a loaded machine, few enough to run in seconds.
BENCHMARK(BM_LoginRoad)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (loginRoadSamples().empty()) return 0;
  const auto median = loginRoadMedian;
  benchgoal::printGoalLine("launch to login window", median(&LoginRoadSample::toLoginWindowMs), "ms", 20);
  benchgoal::printGoalLine("launch to game page URL", median(&LoginRoadSample::toGamePageMs), "ms", 50);
  benchgoal::printGoalLine("flushes on the main thread", median(&LoginRoadSample::mainThreadFlushes), "fsync", 0);
  return 0;
}
