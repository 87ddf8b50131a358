/*
 * Registers a URL handler for the box scheme, keeps one record per opened URL and plays a scripted
 * answer to quick logins. The handler passes the URL to receive, which records it and posts answer
 * to the main queue; answer then takes the host through its lifecycle steps and may deliver an
 * account URL. The handler and the queued block hold the shared state weakly, so they do nothing
 * once the BoxApp is gone.
 */
#include "sim/channel/BoxApp.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/InstalledApps.h"

namespace sim {

namespace {
constexpr const char* kBoxAppTag = "BoxApp";
constexpr std::string_view kQuickLogin = "quickLogin&";
}  // namespace

struct BoxApp::State : std::enable_shared_from_this<BoxApp::State> {
  platform::Process* host = nullptr;
  Script script;
  std::vector<Launch> launches;

  void receive(const std::string& url);
  void answer(std::size_t launchIndex, Script played);
};

BoxApp::BoxApp(platform::Process& host) : state_(std::make_shared<State>()) {
  state_->host = &host;
  std::weak_ptr<State> weak = state_;
  host.singleton<platform::InstalledApps>().install(kScheme, kBundleId, [weak](const std::string& url) {
    if (auto state = weak.lock()) state->receive(url);
  });
}

BoxApp::~BoxApp() {
  auto& apps = state_->host->singleton<platform::InstalledApps>();
  // Uninstalls only while the scheme still belongs to this bundle id, so another app registered
  // under it since then stays.
  const platform::InstalledApps::App* app = apps.appForScheme(kScheme);
  if (app && app->bundleId == kBundleId) apps.uninstall(kScheme);
}

void BoxApp::setScript(Script script) { state_->script = std::move(script); }

const std::vector<BoxApp::Launch>& BoxApp::launches() const { return state_->launches; }

void BoxApp::State::receive(const std::string& url) {
  Launch launch;
  launch.url = url;
  std::size_t start = url.find("://");
  launch.page = start == std::string::npos ? "" : url.substr(start + 3);
  bool quickLogin = std::string_view(launch.page).starts_with(kQuickLogin);
  if (quickLogin) launch.gameId = launch.page.substr(kQuickLogin.size());
  launches.push_back(std::move(launch));
  if (!quickLogin) return;

  // The player picks an account in the box later, on the run loop.
  std::weak_ptr<State> weak = weak_from_this();
  // An index stays valid when later launches make the vector reallocate, where a pointer or
  // reference would dangle.
  std::size_t index = launches.size() - 1;
  // The script is copied at launch, so a setScript call made before the answer runs affects later
  // launches only.
  Script played = script;
  host->singleton<platform::Dispatch>().mainQueue()->async([weak, index, played] {
    if (auto state = weak.lock()) state->answer(index, played);
  });
}

void BoxApp::State::answer(std::size_t launchIndex, Script played) {
  auto& app = host->singleton<platform::Application>();
  app.resignActive();
  app.enterBackground();
  app.enterForeground();
  Launch& launch = launches[launchIndex];
  if (played.answer) {
    std::string scheme = "VorlixOrviPayScheme" + launch.gameId;
    std::string url = scheme + "://" + played.host.value_or("VOR_QUICK&" + played.userName + "&" + played.password);
    auto& apps = host->singleton<platform::InstalledApps>();
    const platform::InstalledApps::App* target = apps.appForScheme(scheme);
    if (target && target->bundleId == host->bundleId()) {
      apps.recordOpened(url);
      // The record is written before the delivery, because host code run by the delivery could
      // open the box again and move the elements of launches.
      launch.returnUrl = url;
      app.deliverURL(url, kBundleId);
    } else {
      platform::log(kBoxAppTag, "the host does not handle " + scheme + "://; no account handed over");
    }
  }
  app.becomeActive();
}

}  // namespace sim
