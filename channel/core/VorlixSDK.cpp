/*
 * Turns the application's calls into calls on the login, pay, report and storage classes, adapting
 * argument order and failure codes on the way. Opened URLs take one path: the URL hooks pass them
 * to takeBackURL, which lets readTakeBackURL classify the text and then acts on the answer, so
 * classifying needs no shared state. The state kept here is a mutex-guarded pair of replaceable
 * hooks; the account data and login style are in ShareVale, the update address in WCSdkInitUtil.
 * didFinishLaunching has to run before a login, because it sends the request whose reply decides
 * whether loadLoginViewResultSuccess may open a window.
 */
#include "channel/core/VorlixSDK.h"

#include <mutex>
#include <utility>

#include "channel/core/VorlixLog.h"
#include "channel/center/CXRHelperBtn.h"
#include "channel/core/ShareVale.h"
#include "channel/core/WCSdkInitUtil.h"
#include "channel/login/api/WCLoginAPI.h"
#include "channel/login/window/WCLoginVC.h"
#include "channel/pay/complete/WCPayPlug.h"
#include "channel/pay/screen/WCPayVC.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Screen.h"

namespace channel {

namespace {

// An empty function stands for the built-in behaviour, which the caller of hook() supplies. One
// mutex guards both fields.
struct Hooks {
  std::mutex mutex;
  VorlixSDK::LoginWindowOpener loginWindow;
  VorlixSDK::OrvipayResultHandler orvipayResult;
};

// A function-local static is built once, on first use, even when threads race for it, so a hook
// can be set before other statics are ready.
Hooks& hooks() {
  static Hooks instance;
  return instance;
}

// The pointer to member picks the field, so one body serves both setters. The old hook is handed
// back instead of being destroyed here: its captures are not released under the mutex, and the
// caller can put it back later.
template <class F>
F swapHook(F Hooks::*field, F replacement) {
  std::lock_guard<std::mutex> lock(hooks().mutex);
  return std::exchange(hooks().*field, std::move(replacement));
}

// Returns a copy, and the lock ends before the caller runs it. Calling the hook under the lock
// would deadlock if it replaced a hook itself, since std::mutex is not recursive.
template <class F>
F hook(F Hooks::*field) {
  std::lock_guard<std::mutex> lock(hooks().mutex);
  return hooks().*field;
}

bool missing(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace

VorlixSDK::LoginWindowOpener VorlixSDK::setLoginWindowOpener(LoginWindowOpener opener) {
  return swapHook(&Hooks::loginWindow, std::move(opener));
}

VorlixSDK::OrvipayResultHandler VorlixSDK::setOrvipayResultHandler(OrvipayResultHandler handler) {
  return swapHook(&Hooks::orvipayResult, std::move(handler));
}

void VorlixSDK::didFinishLaunching() {
  CORV_ASSERT_MAIN_THREAD();
  // Creating the shared state moves passwords an earlier version left in the defaults
  // into the keychain before anything reads them.
  ShareVale::sharedInstance();
  WCSdkInitUtil::sharedInstance().initDidFinishLaunchingWithOptions();
}

// With an update pending, the caller gets its failure first and then the update view appears; no
// login window opens. Before the SDK-info reply has arrived updateRequired is false, so a login
// goes ahead.
void VorlixSDK::loadLoginViewResultSuccess(LoginSuccess success, LoginFailed failed) {
  CORV_ASSERT_MAIN_THREAD();
  WCSdkInitUtil& util = WCSdkInitUtil::sharedInstance();
  if (util.updateRequired()) {
    if (failed) failed(kUpdateRequiredCode, kUpdateRequiredMessage);
    util.showAlterView();
    return;
  }
  LoginWindowOpener open = hook(&Hooks::loginWindow);
  if (!open) {
    open = [](LoginSuccess opened, LoginWindowFailed refused) {
      WCLoginVC::loadAlterLoginVCResultSuccess(std::move(opened), std::move(refused));
    };
  }
  // The window reports message then code as text, the caller expects a numeric code then the
  // message, so this wrapper swaps and converts them. The emptiness test stays inside because
  // calling an empty std::function throws.
  open(std::move(success), [failed = std::move(failed)](const std::string& message, const std::string& code) {
    if (failed) failed(platform::Value(code).intValue(), message);
  });
}

void VorlixSDK::loadToPayVCWithroleid(const std::string& roleId, const std::string& money,
                                      const std::string& serverid, const std::string& productName,
                                      const std::string& productDesc, const std::string& attach, PaySuccess success,
                                      PayFailed faild) {
  CORV_ASSERT_MAIN_THREAD();
  // The pay screen takes its arguments in another order than this method: serverid comes before
  // money, and attach before the product name and description. All six are strings, so the
  // compiler would not notice a swap.
  WCPayVC::loadToPayVCWithroleid(
      roleId, serverid, money, attach, productName, productDesc,
      [success = std::move(success)](const std::string& message, const std::string& amount) {
        if (success) success(message, amount);
      },
      [faild = std::move(faild)](const std::string& message, const std::string& code, const std::string& amount) {
        if (faild) faild(message, platform::Value(code).intValue(), amount);
      });
}

// The shared button may be null, hence the test before its timer is stopped. The login style
// changes whatever becomes of the logout report, so the player counts as logged out locally even
// when the report does not get through.
void VorlixSDK::LoginOut() {
  CORV_ASSERT_MAIN_THREAD();
  CXRHelperBtn::hide();
  if (auto button = CXRHelperBtn::shared()) button->cancelTimer();
  WCLoginAPI::LonginOutSendToService();
  ShareVale::sharedInstance().setLoginStyle(ShareVale::kLoginStyleLoggedOut);
}

void VorlixSDK::SetUserInfoDataWithRoleId(const std::optional<std::string>& roleId,
                                          const std::optional<std::string>& roleName,
                                          const std::optional<std::string>& roleLevel,
                                          const std::optional<std::string>& zoneId,
                                          const std::optional<std::string>& zoneName, const std::string& attach,
                                          RoleBlock block) {
  CORV_ASSERT_MAIN_THREAD();
  // This test also makes the dereferences below valid. attach is not tested: it is sent as "ext"
  // even when empty.
  if (missing(roleId) || missing(roleName) || missing(roleLevel) || missing(zoneId) || missing(zoneName)) {
    if (block) block(kRoleIncomplete);
    return;
  }
  platform::Value info{{"roleId", *roleId},   {"roleName", *roleName}, {"roleLevel", *roleLevel},
                       {"zoneId", *zoneId},   {"zoneName", *zoneName}, {"ext", attach}};
  // Both lambdas hold their own copy of block, since the answer comes through one or the other
  // after this method may have returned. The failure text is dropped; the caller sees only
  // kRoleFailed.
  WCLoginAPI::SetRoleInfoWithInfoDic(
      info, [block]() { if (block) block(kRoleReported); },
      [block](const std::string&) { if (block) block(kRoleFailed); });
}

void VorlixSDK::application_handleOpenURL(platform::Application&, const std::string& url) { takeBackURL(url); }

void VorlixSDK::application_openURL_sourceApplication_annotation(platform::Application&, const std::string& url,
                                                                 const std::string&, const platform::Value&) {
  takeBackURL(url);
}

void VorlixSDK::application_openURL_options(platform::Application&, const std::string& url, const platform::Value&) {
  takeBackURL(url);
}

// Works on its arguments alone and answers Ignore, the default Kind, for whatever it does not
// recognise. With gameID "77" the scheme must be exactly "VorlixOrviPayScheme77".
WCTakeBack VorlixSDK::readTakeBackURL(std::string_view url, std::string_view gameID) {
  // Without a game id the bare prefix would pass as a matching scheme.
  if (gameID.empty()) return {};
  auto parsed = platform::URL::parse(url);
  if (!parsed || parsed->scheme() != std::string(kSchemePrefix) + std::string(gameID) || !parsed->host()) return {};
  const std::string& host = *parsed->host();
  if (host == kSafePayHost) return {.kind = WCTakeBack::Kind::SafePay};
  if (host.find(kQuickLoginMark) == std::string::npos) return {};
  // "VOR_QUICK&anna&pw1" gives three pieces: user name "anna", password "pw1". The password is the
  // last piece, so in "VOR_QUICK&anna&x&pw1" the "x" is skipped, and a password containing "&"
  // would be cut to its final part.
  const auto pieces = platform::componentsSeparatedByString(host, "&");
  // Fewer pieces would make one piece both the name and the password, or none at all.
  if (pieces.size() < 3 || pieces[1].empty() || pieces.back().empty()) return {};
  return {.kind = WCTakeBack::Kind::QuickLogin, .userName = pieces[1], .passWord = pieces.back()};
}

// A missing game id becomes empty text here, which readTakeBackURL answers with Ignore.
void VorlixSDK::takeBackURL(const std::string& url) {
  CORV_ASSERT_MAIN_THREAD();
  ShareVale& share = ShareVale::sharedInstance();
  WCTakeBack takeBack = readTakeBackURL(url, share.gameID().value_or(""));
  switch (takeBack.kind) {
    case WCTakeBack::Kind::Ignore:
      return;
    case WCTakeBack::Kind::SafePay:
      // The hook is looked up when the wallet's result arrives, not when the URL does, so a
      // handler set in between still receives it.
      orvipay::VuvazuZOD::defaultService().processOrderWithPaymentResult(url, [](const platform::Value& result) {
        if (auto handle = hook(&Hooks::orvipayResult))
          handle(result);
        else
          WCPayPlug::sharedInstance().setOrvipayResultDic(result);
      });
      return;
    case WCTakeBack::Kind::QuickLogin:
      // Name and password are stored before the notification is posted, so that observers find the
      // new account in ShareVale. The notification goes out even when the password was not stored;
      // the logged-out style set in that case is then already in place.
      share.setUserName(takeBack.userName);
      if (!share.setPassWord(takeBack.passWord)) {
        // The keychain may still hold the previous account's password: the next login
        // window must not send it with this name.
        vorlixLog("the keychain did not take the box app's password");
        share.setLoginStyle(ShareVale::kLoginStyleLoggedOut);
      }
      platform::NotificationCenter::defaultCenter().post(kQuickLoginNotification);
      return;
  }
}

// Reads Info.plist on each call and looks for parts of the names, so
// "UIInterfaceOrientationPortraitUpsideDown" also counts as portrait, and either landscape side
// turns on both. Entries that are not text are skipped; a missing or empty list ends as landscape.
unsigned VorlixSDK::application_supportedInterfaceOrientationsForWindow(platform::Application&, platform::Window*) {
  namespace Mask = platform::InterfaceOrientationMask;
  const platform::Value& entries = platform::Bundle::mainBundle().objectForInfoDictionaryKey(
      "UISupportedInterfaceOrientations");
  bool portrait = false, landscape = false;
  if (entries.isArray()) {
    for (const platform::Value& entry : entries.asArray()) {
      if (!entry.isString()) continue;
      const std::string& text = entry.stringValue();
      if (text.find("Portrait") != std::string::npos) portrait = true;
      if (text.find("Left") != std::string::npos || text.find("Right") != std::string::npos) landscape = true;
    }
  }
  if (portrait && landscape) return Mask::Portrait | Mask::Landscape;
  if (portrait) return Mask::Portrait;
  return Mask::Landscape;
}

}  // namespace channel
