/*
 * Stands between the channel adapter and the game: it listens to the adapter's notifications,
 * tells the plug-ins, and posts the SDK's own notifications with translated codes. Startup
 * registers the observers and wires the server client to this state; beginTesselSDKInit then
 * starts the server exchange and the adapter once the network is up and init has been asked for.
 * An adapter login is announced only after loginVerifyReply has judged the server's answer. The
 * counter loginsAndLogouts_ ties each answer to its login, so late ones are dropped.
 */
#include "aggregation/core/SDKCooperater.h"

#include <string_view>

#include "aggregation/core/AlertTool.h"
#include "aggregation/core/Extend.h"
#include "aggregation/core/NetworkManager.h"
#include "aggregation/core/PlugManager.h"
#include "aggregation/core/TMDevice.h"
#include "aggregation/core/TMNetWorkUtil.h"
#include "aggregation/core/TesselChannelProtocol.h"
#include "aggregation/core/TesselSDK.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace aggregation {

namespace {

constexpr const char* kSDKCooperaterTag = "TSLog:";

// The reachability watcher starts the init sequence once the network is up.
[[maybe_unused]] const bool kInitsOnNetwork =
    (TMNetWorkUtil::setBeginInitHandler([] { SDKCooperater::shareCooperater().beginTesselSDKInit(); }), true);

// Every app starts with the observers registered, before the adapter can post, and
// with the server client reading this app's state. That wiring is program-wide; making
// it at each start keeps it this class's whatever an earlier app put there.
[[maybe_unused]] const bool kStartsWithTheApp =
    platform::Process::addStartupHook("aggregation.SDKCooperater", [](platform::Process&) {
      // Each function looks the shared object up when it is called, so the server client sees the
      // configuration of that moment and not a copy from startup.
      NetworkManager::setCooperater({
          [] { return SDKCooperater::shareCooperater().platformCfg; },
          [] { return SDKCooperater::shareCooperater().getPaayParams(); },
          [] { return TesselSDK::defaultInstance().realNameInfo(); },
      });
      SDKCooperater::shareCooperater().addPlatformNotifications();
    });

void post(const char* name, platform::Value userInfo) {
  platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

// Copies the keys that are there; a missing value is left out.
void copyPresent(const platform::Value& from, std::string_view fromKey, platform::Value& to, std::string_view toKey) {
  // Leaving the key out lets a listener tell "not reported" from a real 0 or empty text.
  const platform::Value& value = from[fromKey];
  if (!value.isNone()) to.set(toKey, value);
}

// A number, or a text of digits with an optional sign.
bool isNumericId(const platform::Value& id) {
  if (id.isNumber()) return true;
  const std::string* text = id.string();
  return text && platform::isDecimalText(*text);
}

// The server named why it refused: a number or a non-empty text under "error" "id".
bool hasErrorId(const platform::Value& reply) {
  // An empty text does not count as a reason, so a reply with "id" "" is handled like one that
  // gives no verdict.
  const platform::Value& id = reply["error"]["id"];
  return id.isNumber() || (id.isString() && !id.string()->empty());
}

// User defaults hold property lists, which have no null.
platform::Value withoutNulls(const platform::Value& value) {
  // Works at every depth: {"a": null, "b": [1, null, 2]} becomes {"b": [1, 2]}, so later array
  // items move up. A bare null at the top would come back unchanged, but the caller passes only
  // dictionaries.
  if (value.isDictionary()) {
    platform::Value out = platform::Value::dictionary();
    for (const auto& [key, item] : value.asDictionary())
      if (!item.isNull()) out.set(key, withoutNulls(item));
    return out;
  }
  if (value.isArray()) {
    platform::Value out = platform::Value::array();
    for (const auto& item : value.asArray())
      if (!item.isNull()) out.push(withoutNulls(item));
    return out;
  }
  return value;
}

// Without a dictionary reply the stored settings are removed, so those of an earlier run do not
// stay in force after a failed fetch.
void storeAntiIndulge(const std::optional<platform::Value>& reply) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  if (reply && reply->isDictionary())
    defaults.setObject(withoutNulls(*reply), kAntiIndulgeKey);
  else
    defaults.removeObjectForKey(kAntiIndulgeKey);
  defaults.synchronize();
}

// The adapter's login extras, added last so they may replace the SDK's own keys.
void addExtInfo(platform::Value& userInfo, const platform::Value& loginInfo) {
  const platform::Value& extInfo = loginInfo["extInfo"];
  // An extInfo of another type, or an empty one, leaves the notice as it was.
  if (!extInfo.isDictionary() || extInfo.empty()) return;
  for (const auto& [key, value] : extInfo.asDictionary()) userInfo.set(key, value);
}

void showToolBar() {
  if (auto channel = TesselChannelProtocol::offering("showToolBar:")) channel->showToolBar(1);
}

}  // namespace

// The centre it observes must outlive it, so it is made first.
SDKCooperater::SDKCooperater() { platform::NotificationCenter::defaultCenter(); }

// Gives a user id as text, or nothing when there is none to use. Booleans also pass isNumber, so
// they are excluded by name; otherwise a true would turn into a user id.
std::optional<std::string> idText(const platform::Value& id) {
  if (id.isString() && !id.string()->empty()) return *id.string();
  if (id.isNumber() && !id.isBool()) return id.description();
  return std::nullopt;
}

SDKCooperater& SDKCooperater::shareCooperater() { return platform::Process::current().singleton<SDKCooperater>(); }

void SDKCooperater::addPlatformNotifications() {
  platform::log(kSDKCooperaterTag, "addchannelnotify " + std::string(hasAddNotify ? "1" : "0"));
  // A second registration would run every handler twice, and the game would get each result twice.
  if (hasAddNotify) return;
  platform::log(kSDKCooperaterTag, "addchannelnotifyresult");
  hasAddNotify = true;
  using Handler = void (SDKCooperater::*)(const platform::Notification&);
  const std::pair<const char*, Handler> observed[] = {
      {kTesselTCInitDidFinishedNotification, &SDKCooperater::channelPlatformInitResult},
      {kTesselTCLoginNotification, &SDKCooperater::channelPlatformLoginResult},
      {kTesselTCLogoutNotification, &SDKCooperater::channelPlatformLogoutResult},
      {kTesselTCRealAuthNotification, &SDKCooperater::channelPlatformRealAuthResult},
      {kTesselTCRechargeResultNotification, &SDKCooperater::channelPlatformPayResult},
      {kTesselTCLeavedNotification, &SDKCooperater::channelPlatformLeavedResult},
      {kTesselTCPauseDidExitNotification, &SDKCooperater::channelPlatformPauseOverResult},
  };
  auto& center = platform::NotificationCenter::defaultCenter();
  // The handler is copied into a local for the lambda to capture. The lambda also holds a bare
  // this, so the registrations are kept in observations_ as part of this object's own state.
  for (const auto& observation : observed) {
    auto handler = observation.second;
    auto token = center.addObserver(observation.first,
                                    [this, handler](const platform::Notification& n) { (this->*handler)(n); });
    observations_.emplace_back(center, token);
  }
}

// Translates the adapter's login error into the game's code; payment and init results have their
// own mappings. For example -4 becomes -10 and -21 becomes -301, while an unlisted code such as 7
// becomes -1.
int SDKCooperater::errorCode(int code) {
  switch (code) {
    case 0:
      return 0;
    case -3:
      return -2;
    case -4:
      return -10;
    case -20:
      return -20;
    case -21:
      return -301;
    case -22:
      return -302;
    default:
      return -1;
  }
}

std::string SDKCooperater::getPaayParams() const {
  // No adapter of this system hands pay parameters to the order request.
  return std::string();
}

// Prefers the key window. Failing that, the loop runs on without stopping, so the last window at
// normal level in the application's list is taken; null when there is none.
std::shared_ptr<platform::Window> SDKCooperater::baseGetCurrentShowWindow() const {
  auto& application = platform::Application::sharedApplication();
  if (auto key = application.keyWindow()) return key;
  std::shared_ptr<platform::Window> normal;
  for (const auto& window : application.windows())
    if (window->windowLevel() == platform::WindowLevelNormal) normal = window;
  return normal;
}

void SDKCooperater::showAlert(const std::string& message) const {
  auto window = baseGetCurrentShowWindow();
  auto presenter = window ? window->rootViewController() : nullptr;
  // An alert needs a view controller to present it, so without one the message goes to the log
  // only.
  if (!presenter) {
    platform::log(kSDKCooperaterTag, "no window to show the alert over: " + message);
    return;
  }
  AlertTool::showAlertArrayWith(presenter, "提示", message, nullptr, {"确定"});
}

void SDKCooperater::initReply(const platform::Value& reply) {
  std::string message = reply["error"]["message"].description();
  std::string id = reply["error"]["id"].description();
  // Comparing as text lets the id arrive as a number or a string. With no reply at all the text is
  // not "30001", so nothing is disabled and no alert appears.
  if (id != "30001") return;
  isloginDisabled = true;
  showAlert(message);
}

// Plug-ins hear the result before the game does, on failure too. A failure returns early and
// leaves isCallLogin set, so a waiting login can still run if a later result reports success.
void SDKCooperater::channelPlatformInitResult(const platform::Notification& notification) {
  PlugManager::sharedInstance().initDone(plugArgs(channelCfg, {notification.userInfo}));
  if (notification.userInfo["error"].integerValue() != 0) {
    post(kTesselTPInitDidFinishedNotification, platform::Value{{"error", -21}, {"msg", "init finish"}});
    platform::log(kSDKCooperaterTag, "初始化失败");
    return;
  }
  post(kTesselTPInitDidFinishedNotification, platform::Value{{"error", 0}, {"msg", "init finish"}});
  platform::log(kSDKCooperaterTag, "初始化成功");
  isInitSuccess = true;
  // A login asked for before init finished is carried out now. isInitSuccess is already true at
  // this point, so login() finds init complete, and clearing the flag afterwards keeps a repeated
  // init result from logging in again.
  if (isCallLogin) {
    TesselSDK::defaultInstance().login();
    isCallLogin = false;
  }
}

// Raising the counter is what cancels a pending verification: a login numbered 3 finds 4 when its
// answer comes and drops it. The dropped answer never reaches loginVerifyReply, so isCheckLogining
// has to be cleared here.
void SDKCooperater::channelPlatformLogoutResult(const platform::Notification& notification) {
  platform::log("TSLOG:", "注销回调," + notification.userInfo.description());
  isLogout = true;
  // A verification under way belongs to the login that just ended: its answer is
  // dropped, and the next login must not wait for it.
  ++loginsAndLogouts_;
  isCheckLogining = false;
  if (auto channel = TesselChannelProtocol::offering("hideToolBar")) channel->hideToolBar();
  post(kTesselTPLogoutNotification, platform::Value{{"error", 0}, {"msg", "logout"}});
}

void SDKCooperater::channelPlatformRealAuthResult(const platform::Notification& notification) {
  platform::Value info = platform::Value::dictionary();
  copyPresent(notification.userInfo, "age", info, "age");
  copyPresent(notification.userInfo, "realName", info, "realName");
  copyPresent(notification.userInfo, "other", info, "other");
  // This is the one key that changes its name on the way to the game.
  copyPresent(notification.userInfo, "realResumeGame", info, "resumeGame");
  post(kTesselTPRealAuthNotification, std::move(info));
}

void SDKCooperater::channelPlatformPayResult(const platform::Notification& notification) {
  const platform::Value& payInfo = notification.userInfo;
  std::int64_t error = payInfo["error"].integerValue();
  // Plug-ins hear only of payments that succeeded; cancelled and failed ones go to the game alone.
  if (error == 0) PlugManager::sharedInstance().rechargeOver(plugArgs(channelCfg, {payInfo}));
  platform::Value info = platform::Value::dictionary();
  switch (error) {
    case 0:
      info.set("error", 0);
      info.set("msg", "Pay success");
      break;
    case -30:
      info.set("error", -400);
      info.set("msg", "Pay params error");
      break;
    case -32:
      info.set("error", -401);
      info.set("msg", "Pay cancel");
      break;
    // Shares -400 with the parameter error, so only "msg" tells the two apart; a cancel, -32, has
    // -401 to itself.
    default:
      info.set("error", -400);
      info.set("msg", "Pay failed");
      break;
  }
  // Copied for every outcome, so a failed or cancelled payment can still be matched to its order.
  for (const char* key : {"orderId", "cpOrderId", "sdkOrderId", "extraParams"}) copyPresent(payInfo, key, info, key);
  post(kTesselTPNotiRecharge, std::move(info));
}

void SDKCooperater::channelPlatformLeavedResult(const platform::Notification& notification) {
  // The adapter's dictionary goes on unchanged, with no code translation.
  post(kTesselTPLeavedNotification, notification.userInfo);
}

void SDKCooperater::channelPlatformPauseOverResult(const platform::Notification& notification) {
  post(kTesselTPPauseOverNotification, notification.userInfo);
}

// Needs both the network and the game's init call, so it may be invoked from either side and
// whichever comes last starts the work. Setting initing before anything else turns away a repeated
// network report.
void SDKCooperater::beginTesselSDKInit() {
  if (!TMNetWorkUtil::sharedInstance().networkAvialable() || !hasCallInit || initing) return;
  initing = true;
  platform::log(kSDKCooperaterTag, "nethasworkbegininit");
  NetworkManager& server = NetworkManager::sharedInstance();
  // The init request is sent from the completion callback so that it goes to the freshly fetched
  // servers. That callback runs even when the fetch fails, so init is still tried on the current
  // list.
  server.updateServerListWithChannelParams(paramsDic, [] {
    NetworkManager::sharedInstance().initInterface([](std::optional<platform::Value> reply) {
      SDKCooperater::shareCooperater().initReply(reply.value_or(platform::Value()));
    });
  });
  // Set before willInit because plugArgs hands this configuration to the plug-ins, here and at
  // each later event.
  channelCfg = paramsDic;
  auto& application = platform::Application::sharedApplication();
  PlugManager::sharedInstance().willInit(plugArgs(channelCfg, {platformCfg, &application, launchOptions}));
  server.getAntiIndulgeMessage(storeAntiIndulge);
  platform::log(kSDKCooperaterTag,
                "渠道SDK版本" + TesselChannelProtocol::offeredChannelVersion().value_or(std::string()));
  // The adapter starts without waiting for the server's replies, but after the plug-ins have heard
  // willInit. Its result comes back through channelPlatformInitResult.
  if (auto channel = TesselChannelProtocol::offering("initWithDictionary:application:didFinishLaunchingWithOptions:"))
    channel->initWithDictionary(paramsDic, application, launchOptions);
}

void SDKCooperater::channelPlatformLoginResult(const platform::Notification& notification) {
  const platform::Value& loginInfo = notification.userInfo;
  platform::log(kSDKCooperaterTag, "channelloginresult=" + loginInfo.description());
  // Sent before the error is looked at, so plug-ins hear of failed logins as well.
  PlugManager::sharedInstance().loginDone(plugArgs(channelCfg, {loginInfo}));
  int channelError = static_cast<int>(loginInfo["error"].integerValue());
  if (channelError != 0) {
    post(kTesselTPLoginNotification, platform::Value{{"error", errorCode(channelError)}, {"msg", "login fail"}});
    return;
  }
  platform::log(kSDKCooperaterTag, "渠道登录成功，正在验证");
  platform::Value params{{"uid", TesselChannelProtocol::offeredUserId().value_or(std::string())},
                         {"user_name", TesselChannelProtocol::offeredUserNick().value_or(std::string())},
                         {"token", TesselChannelProtocol::offeredSessionId().value_or(std::string())}};
  isCheckLogining = true;
  // Gives this login its number. If it is 5 and a logout or another login follows, the counter
  // reads 6 and the answer for 5 no longer matches.
  const std::uint64_t login = ++loginsAndLogouts_;
  // loginInfo is captured by value because the reference points into the notification, which may
  // be gone when the server answers.
  auto verified = [loginInfo, login](std::optional<platform::Value> reply) {
    SDKCooperater& shared = SDKCooperater::shareCooperater();
    // The channel logged out or logged in again while the server verified this login:
    // its answer belongs to no login the player has now.
    if (login != shared.loginsAndLogouts_) {
      platform::log(kSDKCooperaterTag, "登录校验接口返回数据 dropped: a logout or a newer login came after it: " +
                                           reply.value_or(platform::Value()).description());
      return;
    }
    shared.loginVerifyReply(reply.value_or(platform::Value()), loginInfo);
  };
  NetworkManager::sharedInstance().loginVerifyInterface(params, std::move(verified));
}

// There are three outcomes: a confirmed user, a locally built token when the server gave no
// verdict, and a failure. A missing reply arrives as an empty value, has no error id, and so can
// take the second way.
void SDKCooperater::loginVerifyReply(const platform::Value& reply, const platform::Value& loginInfo) {
  isCheckLogining = false;
  // True only for a refusal with a reason; an unreachable server leaves it false.
  lastVerifyRefused = !reply["result"].boolValue() && hasErrorId(reply);
  platform::log(kSDKCooperaterTag, "登录校验接口返回数据:" + reply.description());
  PlugManager::sharedInstance().checkLoginResult(
      plugArgs(channelCfg, {reply.isNone() ? platform::Value::dictionary() : reply}));
  platform::Value info{{"error", 0}, {"msg", "login success"}};

  if (reply["result"].boolValue()) {
    const platform::Value& data = reply["data"];
    // A verification verifies a user: without one, the player would be logged in as
    // "(null)" at the adapter, in the notice and at the publisher.
    std::optional<std::string> uid = idText(data["uid"]);
    // Returns before the local token is considered and before any stored state or the adapter is
    // changed.
    if (!uid) {
      platform::log(kSDKCooperaterTag, "登录验证失败, the verification names no user: " + reply.description());
      post(kTesselTPLoginNotification, platform::Value{{"error", -3}, {"msg", "login fail"}});
      return;
    }
    // These two change only when the server sends the expected type, so otherwise the values of an
    // earlier login stay. stopCreateTime below differs: it falls back to "0" at each confirmed
    // login.
    if (data["tesselonly"].isNumber()) tesselOnlyFlag = data["tesselonly"].boolValue();
    if (data["tesselOnlyPluginName"].isString()) tesselOnlyName = *data["tesselOnlyPluginName"].string();
    const platform::Value& userName = data["user_name"];
    const platform::Value& token = data["user_token"];
    lastUserToken = token.stringValue();
    if (!data["stopCreateRole"].isNull()) stopCreateRole = data["stopCreateRole"].boolValue();
    const platform::Value& stopTime = data["stopCreateTime"];
    stopCreateTime = stopTime.isString() && !stopTime.string()->empty() ? *stopTime.string() : std::string("0");
    // The adapter receives the server's id, name and data before the login notice goes out, so a
    // listener that asks it during the notice meets the confirmed user.
    if (auto channel = TesselChannelProtocol::offering("updateUserId:")) channel->updateUserId(*uid);
    if (auto channel = TesselChannelProtocol::offering("updateUserNick:")) channel->updateUserNick(userName);
    if (auto channel = TesselChannelProtocol::offering("updateUserDict:")) channel->updateUserDict(data);
    isLogout = false;
    info.set("uid", *uid);
    // A fact the server left out stays out rather than becoming an empty key.
    if (!userName.isNone()) info.set("user_name", userName);
    if (!token.isNone()) info.set("user_token", token);
    showToolBar();
    addExtInfo(info, loginInfo);
    platform::log(kSDKCooperaterTag, "QK登陆成功通知");
    post(kTesselTPLoginNotification, std::move(info));
    return;
  }

  std::string checkkey = channelCfg["checkkey"].stringValue();
  std::string userId = TesselChannelProtocol::offeredUserId().value_or(std::string());
  // An explicit refusal is final: a locally built token would let in a player whom the
  // server has just turned away. Only a server that could not say builds one.
  if (!hasErrorId(reply) && !userId.empty() && !checkkey.empty()) {
    std::string nick = TesselChannelProtocol::offeredUserNick().value_or(std::string());
    // Seven parts joined by "|||": product code, channel code, device id, user id, digest, nick
    // and session id. The digest is the MD5 of the user id followed directly by checkkey, so "42"
    // and "k" give the MD5 of "42k". An empty nick or session id still keeps its place between the
    // separators.
    std::string token = platformCfg.productCode.description() + "|||" +
                        TesselChannelProtocol::offeredChannelCode().description() + "|||" +
                        TMDevice::sharedInstance().deviceID + "|||" + userId + "|||" +
                        Extend::md5Stringg(userId + checkkey) + "|||" + nick + "|||" +
                        TesselChannelProtocol::offeredSessionId().value_or(std::string());
    info.set("uid", userId);
    info.set("user_name", nick);
    info.set("user_token", token);
    showToolBar();
    addExtInfo(info, loginInfo);
    platform::log(kSDKCooperaterTag, "QK登陆成功通知:" + token);
    post(kTesselTPLoginNotification, std::move(info));
    return;
  }

  platform::log(kSDKCooperaterTag,
                "登录验证失败" + reply["error"]["message"].description() + ":" + reply.description());
  post(kTesselTPLoginNotification, platform::Value{{"error", -3}, {"msg", "login fail"}});
  const platform::Value& id = reply["error"]["id"];
  // The adapter is logged out only for a numeric reason other than 30001. An id of 5 or "5" logs
  // out; "abc", a missing id and 30001 end with the failure notice alone.
  if (!isNumericId(id) || id.integerValue() == 30001) return;
  if (auto channel = TesselChannelProtocol::offering("logout")) channel->logout();
}

}  // namespace aggregation
