/*
 * Takes launch URLs from the installed-apps registry, records them and answers each from a task on
 * the main queue. A launch passes through two steps: receive decodes and appends it, and answer
 * later finds it by index, walks the host through the app switch and delivers the result URL. The
 * wallet owns the shared state while registry handlers and queued tasks hold weak pointers, so
 * they do nothing once it is gone. The functions that build the result need no instance.
 */
#include "sim/wallet/WalletApp.h"

#include <algorithm>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/InstalledApps.h"

namespace sim {

namespace {

constexpr const char* kWalletAppTag = "WalletApp";

std::string memoFor(WalletApp::Outcome outcome) {
  switch (outcome) {
    case WalletApp::Outcome::Paid: return "";
    case WalletApp::Outcome::Cancelled: return "用户中途取消";
    case WalletApp::Outcome::NetworkError: return "网络连接出错";
    case WalletApp::Outcome::Failed: return "订单支付失败";
    case WalletApp::Outcome::NoReturn: return "";
  }
  return "";
}

// The order's key=value fields, double quotes dropped (the wallet reads either model).
platform::Value orderFields(std::string_view order) {
  platform::Value fields = platform::Value::dictionary();
  for (const std::string& piece : platform::componentsSeparatedByString(order, "&")) {
    std::size_t eq = piece.find('=');
    // Only the first "=" splits, so a value may contain more of them. Pieces without "=" or with
    // an empty key are dropped silently.
    if (eq == std::string::npos || eq == 0) continue;
    std::string value = piece.substr(eq + 1);
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    fields.set(piece.substr(0, eq), value);
  }
  return fields;
}

std::string resultText(const WalletApp::Script& script, std::string_view order) {
  // Outcomes other than Paid carry an empty result; status and memo alone tell them apart.
  if (script.outcome != WalletApp::Outcome::Paid) return "";
  platform::Value fields = orderFields(order);
  std::vector<std::pair<std::string, std::string>> pairs;
  // The output order is fixed here, whatever the order string's own sequence, and absent keys are
  // skipped. For out_trade_no="A1"&total_fee="6.00" the Quoted model gives those two pairs, then
  // trade_token and success="true"; Bare gives the same without quotes.
  for (const char* key : {"partner", "out_trade_no", "total_fee"})
    if (fields.contains(key)) pairs.emplace_back(key, fields[key].stringValue());
  pairs.emplace_back("trade_token", script.tradeToken);
  pairs.emplace_back("success", "true");
  std::string text;
  for (const auto& [key, value] : pairs) {
    if (!text.empty()) text += "&";
    text += key + "=" + (script.model == WalletApp::ResultModel::Quoted ? "\"" + value + "\"" : value);
  }
  return text;
}

}  // namespace

// Kept apart from WalletApp so that handlers and tasks can watch its lifetime through weak
// pointers. The host is not owned and must outlive the wallet, whose destructor still uses it.
struct WalletApp::State : std::enable_shared_from_this<WalletApp::State> {
  platform::Process* host = nullptr;
  std::vector<std::string> schemes;
  Script script;
  std::vector<Launch> launches;

  void receive(const std::string& url);
  void answer(std::size_t launchIndex, Script played);
};

std::vector<std::string> WalletApp::defaultSchemes() {
  return {"orvipaymatrixbwf0cml3", "orvminipayauth", "orvipayhkmatrixbwf0cml3", "orvipayhk"};
}

WalletApp::WalletApp(platform::Process& host, std::vector<std::string> schemes) : state_(std::make_shared<State>()) {
  state_->host = &host;
  state_->schemes = std::move(schemes);
  auto& apps = host.singleton<platform::InstalledApps>();
  // A shared pointer captured by the handlers would let the registry keep the state alive after
  // the wallet is destroyed.
  std::weak_ptr<State> weak = state_;
  for (const std::string& scheme : state_->schemes)
    apps.install(scheme, kBundleId, [weak](const std::string& url) {
      if (auto state = weak.lock()) state->receive(url);
    });
}

WalletApp::~WalletApp() {
  auto& apps = state_->host->singleton<platform::InstalledApps>();
  for (const std::string& scheme : state_->schemes) {
    const platform::InstalledApps::App* app = apps.appForScheme(scheme);
    // A scheme may have passed to another bundle since the constructor ran; such an entry is left
    // installed.
    if (app && app->bundleId == kBundleId) apps.uninstall(scheme);
  }
}

// Applies to later launches only, since receive copies the script into each task it queues.
void WalletApp::setScript(Script script) { state_->script = std::move(script); }

const std::vector<WalletApp::Launch>& WalletApp::launches() const { return state_->launches; }

std::string WalletApp::resultStatus(Outcome outcome) {
  switch (outcome) {
    case Outcome::Paid: return "9000";
    case Outcome::Cancelled: return "6001";
    case Outcome::NetworkError: return "6002";
    case Outcome::Failed: return "4000";
    case Outcome::NoReturn: return "";
  }
  return "";
}

// The finished query is escaped as one piece, so the "&", "=" and quotes of the result text cannot
// split it. Before escaping, a Cancelled outcome in Text form starts with "resultStatus={6001};"
// and ends with "result={}".
std::string WalletApp::returnQuery(const Script& script, std::string_view order) {
  std::string status = resultStatus(script.outcome);
  std::string memo = memoFor(script.outcome);
  std::string result = resultText(script, order);
  std::string query;
  if (script.form == ResultForm::Json) {
    platform::Value body{{"memo", platform::Value{{"ResultStatus", status}, {"memo", memo}, {"result", result}}},
                         {"requestType", "SafePay"}};
    query = body.toJSON();
  } else {
    query = "resultStatus={" + status + "};memo={" + memo + "};result={" + result + "}";
  }
  return platform::percentEncode(query, platform::PercentEncodeSet::Unreserved);
}

void WalletApp::State::receive(const std::string& url) {
  Launch launch;
  launch.url = url;
  if (auto parsed = platform::URL::parse(url)) {
    launch.scheme = parsed->scheme();
    // Another host, a missing query or broken escapes all give nullopt, and the launch then stays
    // undecoded.
    std::optional<std::string> query =
        parsed->host() == "orvipayclient" && parsed->query() ? platform::percentDecode(*parsed->query()) : std::nullopt;
    std::optional<platform::Value> json = query ? platform::Value::fromJSON(*query).value() : std::nullopt;
    // Both values must be strings for the launch to count as decoded; "requestType" is not
    // required.
    if (json && (*json)["dataString"].isString() && (*json)["fromAppUrlScheme"].isString()) {
      launch.decoded = true;
      launch.dataString = *(*json)["dataString"].string();
      launch.fromAppUrlScheme = *(*json)["fromAppUrlScheme"].string();
      launch.requestType = (*json)["requestType"].stringValue();
    }
  }
  if (!launch.decoded) platform::log(kWalletAppTag, "cannot read the launch payload of " + url);
  // An unreadable launch is recorded and queued as well: the host still goes through the app
  // switch but gets no URL back.
  launches.push_back(std::move(launch));

  // The answer comes later on the run loop, as the player finishes in the wallet.
  std::weak_ptr<State> weak = weak_from_this();
  // An index stays valid when later launches make the vector reallocate; a pointer to the record
  // would not.
  std::size_t index = launches.size() - 1;
  Script played = script;
  auto& dispatch = host->singleton<platform::Dispatch>();
  auto task = [weak, index, played] {
    if (auto state = weak.lock()) state->answer(index, played);
  };
  if (played.delay > platform::Duration::zero())
    dispatch.mainQueue()->after(played.delay, task);
  else
    dispatch.mainQueue()->async(task);
}

void WalletApp::State::answer(std::size_t launchIndex, Script played) {
  auto& app = host->singleton<platform::Application>();
  app.resignActive();
  app.enterBackground();
  app.enterForeground();
  // Taken after the life-cycle calls and not touched after deliverURL. Host code run by either
  // could launch the wallet again, and a growing vector would leave this reference dangling. That
  // is also why returnUrl is set before delivery.
  Launch& launch = launches[launchIndex];
  if (launch.decoded && played.outcome != Outcome::NoReturn) {
    std::string url = launch.fromAppUrlScheme + "://safepay/?" + returnQuery(played, launch.dataString);
    auto& apps = host->singleton<platform::InstalledApps>();
    const platform::InstalledApps::App* target = apps.appForScheme(launch.fromAppUrlScheme);
    // The result goes only to a scheme registered to the host's own bundle, because deliverURL
    // hands it straight to this process.
    if (target && target->bundleId == host->bundleId()) {
      apps.recordOpened(url);
      launch.returnUrl = url;
      app.deliverURL(url, kBundleId);
    } else {
      platform::log(kWalletAppTag, "the host does not handle " + launch.fromAppUrlScheme + "://; no result returned");
    }
  }
  // Reached on every path, so the host becomes active again even when no result was returned.
  app.becomeActive();
}

}  // namespace sim
