/*
 * Turns the core's calls into channel SDK calls and the SDK's callbacks into notifications.
 * Start-up stores the configuration in the cooperater, starts the SDK and posts the init result. A
 * login closes the helper's gate; its success callback opens it again and passes the user to the
 * cooperater's loginStateChange, which updates the shared state and posts. A payment keeps its
 * order ids inside its callbacks, which post the outcome through postRecharge. Because posting is
 * synchronous, an observer can call straight back into the adapter, so shared state has to be in
 * place before each post.
 */
#include "aggregation/channel/TesselChannel.h"

#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "aggregation/channel/TesselChanneLoginNotifyInfo.h"
#include "aggregation/channel/TesselChannelCooperater.h"
#include "aggregation/channel/TesselChannelHelper.h"
#include "aggregation/channel/TesselChannelRechargeNotiInfo.h"
#include "aggregation/channel/TesselchannelInitNotifyInfo.h"
#include "aggregation/core/TesselChannelConfig.h"
#include "channel/core/VorlixSDK.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"

namespace aggregation {

namespace {

constexpr const char* kTesselChannelTag = "TSLog:";

// What the adapter answers to; the core probes each before it calls.
constexpr std::string_view kSelectors[] = {
    "channelName",
    "channelVersion",
    "frameworkVersion",
    "appId",
    "appKey",
    "appName",
    "loginCheckLevel",
    "channelCode",
    "initWithDictionary:application:didFinishLaunchingWithOptions:",
    "initWithDictionary:",
    "login",
    "logout",
    "isLogined:",
    "userId",
    "userNick",
    "sessionId",
    "realNameInfo",
    "updateUserId:",
    "updateUserNick:",
    "updateUserDict:",
    "updatePayDict:",
    "updateRoleInfoWith:",
    "updateRoleInfoWith:isCreate:",
    "buyOrderId:productInfo:roleInfo:",
    "openURL:application:",
    "openURL:sourceApplication:application:annotation:",
    "openURL:application:options:",
    "application:supportedInterfaceOrientationsForWindow:",
    "findConfigDict",
    "DES128DecryptData:withKey:",
    "praramsDicFromAtEqualStr:",
};

// The process's adapter, shared with the registry's callers.
struct SharedChannel {
  // The channel member is built before this body runs; that order is harmless because the adapter
  // holds no state and looks the cooperater up on each call.
  SharedChannel() { TesselChannelCooperater::defaultCooperater(); }
  std::shared_ptr<TesselChannel> channel = std::make_shared<TesselChannel>();
};

// The factory returns the shared adapter instead of making a new one, so callers of the registry
// and of defaultChannel work on the same object. The constant exists only for its initializer,
// which does the registering.
[[maybe_unused]] const bool kTesselChannelRegistered = TesselChannelProtocol::Registry::shared().registerClass(
    TesselChannelProtocol::kClassName,
    []() -> std::shared_ptr<TesselChannelProtocol> { return TesselChannel::defaultChannel(); });

// A logout as the core hears it: the user emptied, the login cleared, then the post.
void reportLogout() {
  // The gate is opened before the post below: an observer that answers the logout by calling
  // login() at once would otherwise find hasShowLogin still set and get no window.
  TesselChannelHelper& helper = TesselChannelHelper::sharedInstance();
  helper.hasShowLogin = false;
  helper.rzStatus = "0";
  TesselChannelCooperater& cooperater = TesselChannelCooperater::defaultCooperater();
  cooperater.isLogin = false;
  // The payload's user fields are empty strings, and loginStateChange copies them over the old
  // user. After a logout userId() therefore gives an empty text, not a missing one.
  cooperater.loginStateChange(TesselChanneLoginNotifyInfo::zhuxiaoInfo());
}

// A code outside the three named ones is shown as its number, so the log line still tells which
// result came back.
std::string roleResultText(int code) {
  switch (code) {
    case channel::VorlixSDK::kRoleFailed:
      return "服务连接失败";
    case channel::VorlixSDK::kRoleReported:
      return "提交成功";
    case channel::VorlixSDK::kRoleIncomplete:
      return "信息不全";
    default:
      return std::to_string(code);
  }
}

// The payload starts as info()'s paid order, and only the two order ids and the state are
// replaced. A failed payment thus still carries the message "recharge message", and "sdkOrderId"
// goes out empty. A missing cpOrderId overwrites the empty default, which drops the "cpOrderId"
// key from the dictionary.
void postRecharge(const std::string& orderId, const std::optional<std::string>& cpOrderId, std::int64_t state) {
  TesselChannelRechargeNotiInfo payload = TesselChannelRechargeNotiInfo::info();
  payload.tesselSDKOrderID = orderId;
  payload.cpOrderID = cpOrderId;
  payload.state = state;
  platform::NotificationCenter::defaultCenter().post(payload.getNotifyName(), nullptr, payload.getNotifyDic());
}

// Runs a URL hand-over, logging and swallowing whatever it throws, so that a bad URL
// never ends the application's URL hook.
template <class F>
void guarded(const char* where, F&& handOver) {
  try {
    std::forward<F>(handOver)();
  } catch (const std::exception& e) {
    platform::log(kTesselChannelTag, std::string(where) + "," + e.what());
  } catch (...) {
    platform::log(kTesselChannelTag, std::string(where) + ",unknown exception");
  }
}

}  // namespace

std::shared_ptr<TesselChannel> TesselChannel::defaultChannel() {
  return platform::Process::current().singleton<SharedChannel>().channel;
}

// The whole name must match, colons included: "login" is found, "login:" is not. An operation
// added to the adapter also needs its name in kSelectors, or the core's probe takes it for
// unsupported.
bool TesselChannel::respondsToSelector(std::string_view selector) const {
  for (std::string_view s : kSelectors)
    if (s == selector) return true;
  return false;
}

platform::Value TesselChannel::channelCode() {
  const platform::Value& started = TesselChannelCooperater::defaultCooperater().channelCfgDic;
  // The stored value is returned as it stands, whatever its kind. Before start-up, or when the
  // started configuration lacks the key, the bundle's file is read again on each call.
  if (started.isDictionary() && !started.empty() && !started["channel_type"].isNone()) return started["channel_type"];
  platform::Value file = findConfigDict();
  if (!file.empty()) return file["channel_type"];
  return "977";
}

platform::Value TesselChannel::findConfigDict() { return readTesselChannelConfig(TesselPlainConfig::AnyEntries); }

std::optional<platform::Bytes> TesselChannel::DES128DecryptData(const platform::Bytes& data, std::string_view key) {
  // The namespace qualifier is needed: inside this method the bare name finds the member itself,
  // and the call would recurse without end.
  return aggregation::DES128DecryptData(data, key);
}

std::int64_t TesselChannel::initWithDictionary(const platform::Value& channelCfg, platform::Application& application,
                                               const platform::Value& launchOptions) {
  CORV_ASSERT_MAIN_THREAD();
  (void)application, (void)launchOptions;
  // Stored before the init notification goes out, so that an observer asking for channelCode()
  // during the post already gets this configuration's value.
  TesselChannelCooperater::defaultCooperater().channelCfgDic = channelCfg;
  channel::VorlixSDK::didFinishLaunching();
  TesselchannelInitNotifyInfo payload = TesselchannelInitNotifyInfo::successInfo();
  platform::NotificationCenter::defaultCenter().post(payload.getNotifyName(), nullptr, payload.getNotifyDic());
  return 0;
}

std::int64_t TesselChannel::initWithDictionary(const platform::Value& dict) {
  (void)dict;
  return 0;
}

std::int64_t TesselChannel::login() {
  CORV_ASSERT_MAIN_THREAD();
  TesselChannelHelper& helper = TesselChannelHelper::sharedInstance();
  // A repeated call while a window is open or pending also answers 0, so the return value does not
  // tell whether a window was opened.
  if (helper.hasShowLogin) return 0;
  // Set before the SDK is called: should a callback run inside that call, setting the gate
  // afterwards would close it again with no window left to open it.
  helper.hasShowLogin = true;
  channel::VorlixSDK::loadLoginViewResultSuccess(
      [](const std::string& loginTime, const std::string& userName, const std::string& sign, const std::string& isRz) {
        (void)loginTime;
        TesselChannelHelper& helper = TesselChannelHelper::sharedInstance();
        helper.hasShowLogin = false;
        // The real-name status is stored before loginStateChange posts, so an observer that calls
        // realNameInfo() during the login notification reads this login's status and not the
        // previous one.
        helper.rzStatus = isRz;
        TesselChanneLoginNotifyInfo payload = TesselChanneLoginNotifyInfo::info();
        // The SDK's user name serves as both user id and nick name, and its sign becomes the
        // session id.
        payload.uid = userName;
        payload.userNick = userName;
        payload.sessionId = sign;
        TesselChannelCooperater::defaultCooperater().loginStateChange(payload);
      },
      [](int code, const std::string& message) {
        (void)message;
        // Only the helper button's log-out ends the window's wait; after any other
        // failure the window is still open (or, when an update is required, none will
        // open until a logout).
        if (code == kHelperButtonLogoutCode) reportLogout();
      });
  return 0;
}

std::int64_t TesselChannel::logout() {
  CORV_ASSERT_MAIN_THREAD();
  // The SDK's log-out is called before the core hears of it, so an observer that logs in again
  // from the notification does not have its new login undone by this call.
  channel::VorlixSDK::LoginOut();
  reportLogout();
  return 0;
}

std::int64_t TesselChannel::isLogined(std::function<void(bool)> callback) {
  // The answer is delivered before this method returns. An empty callback is skipped, since
  // calling an empty std::function throws.
  if (callback) callback(TesselChannelCooperater::defaultCooperater().isLogin);
  return 0;
}

std::optional<std::string> TesselChannel::userId() { return TesselChannelCooperater::defaultCooperater().userId; }

std::optional<std::string> TesselChannel::userNick() { return TesselChannelCooperater::defaultCooperater().userNick; }

std::optional<std::string> TesselChannel::sessionId() { return TesselChannelCooperater::defaultCooperater().sessionId; }

platform::Value TesselChannel::realNameInfo() {
  const std::optional<std::string>& rz = TesselChannelHelper::sharedInstance().rzStatus;
  const std::int64_t status = rz ? platform::parseLeadingInteger(*rz) : 0;
  // No stored status counts as 0. Status "0" gives realName false and age -1, "2" gives true and
  // 10, and "1", like any other non-zero number, gives true and 20.
  return platform::Value{{"realName", status != 0},
                         {"age", status == 0   ? -1
                                 : status == 2 ? 10
                                               : 20},
                         {"realResumeGame", true},
                         {"other", ""}};
}

void TesselChannel::updateUserId(const platform::Value& value) {
  if (value.isString() && !value.stringValue().empty())
    TesselChannelCooperater::defaultCooperater().userId = value.stringValue();
}

void TesselChannel::updateUserNick(const platform::Value& value) {
  if (value.isString() && !value.stringValue().empty())
    TesselChannelCooperater::defaultCooperater().userNick = value.stringValue();
}

void TesselChannel::updateUserDict(const platform::Value& dict) {
  platform::Value& userDict = TesselChannelCooperater::defaultCooperater().userDict;
  // The old entries are dropped before the argument is checked, so passing something other than a
  // dictionary empties the stored one.
  userDict = platform::Value::dictionary();
  if (dict.isDictionary())
    for (const auto& [key, value] : dict.asDictionary()) userDict.set(key, value);
}

void TesselChannel::updatePayDict(const platform::Value& dict) {
  platform::Value& payDict = TesselChannelCooperater::defaultCooperater().payDict;
  // As with the user dictionary, the new entries replace the old ones instead of merging with
  // them, and a non-dictionary leaves it empty.
  payDict = platform::Value::dictionary();
  if (dict.isDictionary())
    for (const auto& [key, value] : dict.asDictionary()) payDict.set(key, value);
}

void TesselChannel::updateRoleInfoWith(const TesselRoleInfo& role) { updateRoleInfoWith(role, false); }

void TesselChannel::updateRoleInfoWith(const TesselRoleInfo& role, bool isCreate) {
  CORV_ASSERT_MAIN_THREAD();
  (void)isCreate;
  // Both overloads end here, and isCreate makes no difference to what is sent. Missing role texts
  // are passed on as missing, unlike in buyOrderId, which turns them into empty strings.
  channel::VorlixSDK::SetUserInfoDataWithRoleId(
      role.gameRoleID, role.gameRoleName, role.gameUserLevel, role.serverId, role.serverName, "",
      [](int code) { platform::log(kTesselChannelTag, "渠道上传角色信息：" + roleResultText(code)); });
}

std::int64_t TesselChannel::buyOrderId(const std::string& orderId, const TesselProductInfo& product,
                                       const TesselRoleInfo& role) {
  CORV_ASSERT_MAIN_THREAD();
  TesselChannelCooperater& cooperater = TesselChannelCooperater::defaultCooperater();
  // The last order is recorded before the pay screen opens and is not cleared when the payment
  // ends.
  cooperater.orderId = orderId;
  cooperater.productInfo = product;
  cooperater.roleInfo = role;
  char money[64];
  // The amount is written with two decimals, so 6 becomes "6.00". The buffer has room for the
  // largest finite float, which takes 39 digits before the point.
  std::snprintf(money, sizeof money, "%.2f", static_cast<double>(product.amount));
  const std::optional<std::string> cpOrderId = product.productOrderID;
  channel::VorlixSDK::loadToPayVCWithroleid(
      role.gameRoleID.value_or(""), money, role.serverId.value_or(""), product.productName.value_or(""),
      product.productDesc.value_or(""), orderId,
      [orderId, cpOrderId](const std::string&, const std::string&) {
        postRecharge(orderId, cpOrderId, TesselChannelRechargeNotiInfo::kStatePaid);
      },
      [orderId, cpOrderId](const std::string&, int, const std::string&) {
        postRecharge(orderId, cpOrderId, TesselChannelRechargeNotiInfo::kStateFailed);
      });
  return 0;
}

std::int64_t TesselChannel::openURL(const std::string& url, platform::Application& application) {
  guarded("-[TesselChannel(URL) openURL:application:]",
          [&] { channel::VorlixSDK::application_handleOpenURL(application, url); });
  return 0;
}

std::int64_t TesselChannel::openURL(const std::string& url, const std::string& sourceApplication,
                                    platform::Application& application, const platform::Value& annotation) {
  channel::VorlixSDK::application_openURL_sourceApplication_annotation(application, url, sourceApplication, annotation);
  return 0;
}

std::int64_t TesselChannel::openURL(const std::string& url, platform::Application& application,
                                    const platform::Value& options) {
  // The lambda captures by reference, which is sound because guarded runs it before returning.
  guarded("-[TesselChannel(URL) openURL:application:options:]",
          [&] { channel::VorlixSDK::application_openURL_options(application, url, options); });
  return 0;
}

unsigned TesselChannel::supportedInterfaceOrientationsForWindow(platform::Application& application,
                                                                platform::Window* window) {
  return channel::VorlixSDK::application_supportedInterfaceOrientationsForWindow(application, window);
}

platform::Value TesselChannel::praramsDicFromAtEqualStr(std::string_view text) {
  platform::Value dic = platform::Value::dictionary();
  for (const std::string& piece : platform::componentsSeparatedByString(text, "&")) {
    std::vector<std::string> parts = platform::componentsSeparatedByString(piece, "=");
    // For "a=1&b&c=x=y" the result is a to "1", b to "b" and c to "y"; the middle part "x" is
    // lost. A value that itself contains "=" is therefore cut to what follows its last one.
    dic.set(parts.front(), parts.back());
  }
  return dic;
}

}  // namespace aggregation
