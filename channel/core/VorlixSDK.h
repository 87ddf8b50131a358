// VorlixSDK: the channel SDK's entry, class operations only, called by the channel
// adapter and by the application's URL and orientation hooks. It starts the SDK at
// launch, opens the login window (unless an update is required), logs out, reports the
// player's role, takes back the URLs that the payment wallet ("safepay") and the box
// app ("VOR_QUICK&<user name>&<password>") open into the application, and answers the
// supported orientations.
//
// The login window opens through a hook that tests may replace (setLoginWindowOpener;
// unset, it is the SDK's own login window); so does the wallet's result handler
// (setOrvipayResultHandler; unset, it is WCPayPlug's setOrvipayResultDic).
// Everything runs on the main thread; every callback is called there.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {
class Application;
class Window;
}  // namespace platform

namespace channel {

// What an opened URL asks of the SDK, read from the URL alone.
struct WCTakeBack {
  enum class Kind { Ignore, SafePay, QuickLogin };
  Kind kind = Kind::Ignore;
  std::string userName{};  // QuickLogin only
  std::string passWord{};  // QuickLogin only
  bool operator==(const WCTakeBack&) const = default;
};

class VorlixSDK {
 public:
  static constexpr const char* kSchemePrefix = "VorlixOrviPayScheme";
  static constexpr const char* kSafePayHost = "safepay";
  static constexpr const char* kQuickLoginMark = "VOR_QUICK";
  static constexpr const char* kQuickLoginNotification = "SendQuickLogin";
  static constexpr int kUpdateRequiredCode = -10;
  static constexpr const char* kUpdateRequiredMessage = "SDK需要更新";
  static constexpr int kRoleReported = 1;
  static constexpr int kRoleFailed = 0;
  static constexpr int kRoleIncomplete = 2;

  // Login success: login time, user name, sign, real-name status.
  using LoginSuccess = std::function<void(const std::string& loginTime, const std::string& userName,
                                          const std::string& sign, const std::string& isRz)>;
  using LoginFailed = std::function<void(int code, const std::string& message)>;
  using RoleBlock = std::function<void(int code)>;
  // Pay success: message, amount. Pay failure: message, code, amount.
  using PaySuccess = std::function<void(const std::string& message, const std::string& amount)>;
  using PayFailed = std::function<void(const std::string& message, int code, const std::string& amount)>;
  // The login window's own failure: message and code text.
  using LoginWindowFailed = std::function<void(const std::string& message, const std::string& code)>;
  using LoginWindowOpener = std::function<void(LoginSuccess success, LoginWindowFailed failed)>;
  using OrvipayResultHandler = std::function<void(const platform::Value& result)>;

  // Hooks, program-wide; each returns the one it replaces. Thread-safe.
  // Opens the login window (WCLoginVC loadAlterLoginVCResultSuccess:failed:).
  static LoginWindowOpener setLoginWindowOpener(LoginWindowOpener opener);
  // Receives the wallet's result (WCPayPlug sharedInstance setOrvipayResultDic:).
  static OrvipayResultHandler setOrvipayResultHandler(OrvipayResultHandler handler);

  static void didFinishLaunching();
  static void loadLoginViewResultSuccess(LoginSuccess success, LoginFailed failed);
  // Opens the pay screen for an order; the pay screen checks the money text itself and
  // reports nothing when it is not a number.
  static void loadToPayVCWithroleid(const std::string& roleId, const std::string& money, const std::string& serverid,
                                    const std::string& productName, const std::string& productDesc,
                                    const std::string& attach, PaySuccess success, PayFailed faild);
  // Hides the helper button, stops its online-time reports, sends the logout report
  // without waiting for it and makes the next login window wait for the player.
  static void LoginOut();
  // Any of role id, role name, role level, zone id or zone name missing or empty
  // answers kRoleIncomplete at once, without a request.
  static void SetUserInfoDataWithRoleId(const std::optional<std::string>& roleId,
                                        const std::optional<std::string>& roleName,
                                        const std::optional<std::string>& roleLevel,
                                        const std::optional<std::string>& zoneId,
                                        const std::optional<std::string>& zoneName, const std::string& attach,
                                        RoleBlock block);

  // The three URL hooks behave the same.
  static void application_handleOpenURL(platform::Application& application, const std::string& url);
  static void application_openURL_sourceApplication_annotation(platform::Application& application,
                                                               const std::string& url,
                                                               const std::string& sourceApplication,
                                                               const platform::Value& annotation);
  static void application_openURL_options(platform::Application& application, const std::string& url,
                                          const platform::Value& options);
  // What `url` asks for, for the game `gameID`. A box-app hand-over whose host has
  // fewer than three "&"-separated pieces is ignored: it carries no distinct user name
  // and password.
  static WCTakeBack readTakeBackURL(std::string_view url, std::string_view gameID);

  // Portrait and landscape listed: 26; portrait only: 2; otherwise 24.
  static unsigned application_supportedInterfaceOrientationsForWindow(platform::Application& application,
                                                                      platform::Window* window);

 private:
  static void takeBackURL(const std::string& url);
};

}  // namespace channel
