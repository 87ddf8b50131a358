// SDKCooperater: the aggregation SDK's shared state and switchboard. It holds the init
// configuration and the channel configuration, the flags of the init and login state
// machine and the verified user token; it runs the init sequence against the
// aggregation server and the channel adapter, verifies channel logins with the server,
// and re-posts what the channel adapter broadcasts ("kTesselTC...") as the game-facing
// notifications ("kTesselTP...") with the game's codes.
//
// One per app, made when the app starts, which also registers its observers. Main
// thread only: the adapter posts and the server callbacks arrive there; no lock. A
// verification answered after a logout or after a newer channel login changes nothing,
// and a logout ends the wait for the one under way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aggregation/core/TesselSDKInitConfigure.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

namespace platform {
class Window;
}  // namespace platform

namespace aggregation {

// What the channel adapter posts (no sender).
inline constexpr const char* kTesselTCInitDidFinishedNotification = "kTesselTCInitDidFinishedNotification";
inline constexpr const char* kTesselTCLoginNotification = "kTesselTCLoginNotification";
inline constexpr const char* kTesselTCLogoutNotification = "kTesselTCLogoutNotification";
inline constexpr const char* kTesselTCRealAuthNotification = "kTesselTCRealAuthNotification";
inline constexpr const char* kTesselTCRechargeResultNotification = "kTesselTCRechargeResultNotification";
inline constexpr const char* kTesselTCLeavedNotification = "kTesselTCLeavedNotification";
inline constexpr const char* kTesselTCPauseDidExitNotification = "kTesselTCPauseDidExitNotification";

// What the game hears (no sender).
inline constexpr const char* kTesselTPInitDidFinishedNotification = "kTesselTPInitDidFinishedNotification";
inline constexpr const char* kTesselTPLoginNotification = "kTesselTPLoginNotification";
inline constexpr const char* kTesselTPLogoutNotification = "kTesselTPLogoutNotification";
inline constexpr const char* kTesselTPNotiRecharge = "kTesselTPNotiRecharge";
inline constexpr const char* kTesselTPRealAuthNotification = "kTesselTPRealAuthNotification";
inline constexpr const char* kTesselTPLeavedNotification = "kTesselTPLeavedNotification";
inline constexpr const char* kTesselTPPauseOverNotification = "kTesselTPPauseOverNotification";

// Where the anti-addiction settings fetched at init are kept in the user defaults.
inline constexpr const char* kAntiIndulgeKey = "KEY_AntiIndulge_KEY";

// The text of a user id or token the aggregation server names: a non-empty text, or a
// number (written as the phone writes it); none for anything else, null and an empty
// text included.
std::optional<std::string> idText(const platform::Value& id);

class SDKCooperater {
 public:
  static SDKCooperater& shareCooperater();
  SDKCooperater();
  SDKCooperater(const SDKCooperater&) = delete;
  SDKCooperater& operator=(const SDKCooperater&) = delete;

  bool isCheckLogining = false;  // a server login verification is running
  bool isLogout = false;         // set by a logout, cleared by a verified login
  bool tesselOnlyFlag = false;   // "tesselonly" of the last verification; stored only
  bool isCallLogin = false;      // the game called login before init succeeded
  bool isInitSuccess = false;    // the channel init succeeded
  bool hasCallInit = false;      // the facade's start-up ran
  bool stopCreateRole = false;   // the server forbids new roles
  bool isloginDisabled = false;  // the server refused login for the channel at init
  bool initing = false;          // the init sequence started; never cleared
  bool hasAddNotify = false;     // the observers are registered
  TesselSDKInitConfigure platformCfg;
  // The channel configuration, the first element of every plug-in event; none until
  // the init sequence starts.
  platform::Value channelCfg;
  std::string lastUserToken;  // "user_token" of the last verified login
  std::string tesselOnlyName;
  platform::Value launchOptions;
  platform::Value paramsDic;   // the channel configuration as the facade read it
  std::string stopCreateTime;  // "0" when the last verification named none
  // The server refused the last login verification with an "error" "id" (number or
  // text): its word is final. Cleared by a verification that passes, that no server
  // answered, or whose refusal names no id.
  bool lastVerifyRefused = false;

  // Registers the seven adapter observers once.
  void addPlatformNotifications();
  // Starts the server list and init call, the anti-addiction fetch and the channel,
  // side by side, once the network is up and the game has called init; runs once.
  void beginTesselSDKInit();
  // The game's code for a channel code.
  static int errorCode(int code);
  // The adapter's pay parameters for the order request; "" when it has none.
  std::string getPaayParams() const;
  // The window the SDK presents its alerts over: the key window, else the last window
  // at the normal level; null when there is none.
  std::shared_ptr<platform::Window> baseGetCurrentShowWindow() const;

  // The adapter's notifications.
  void channelPlatformInitResult(const platform::Notification& notification);
  void channelPlatformLoginResult(const platform::Notification& notification);
  void channelPlatformLogoutResult(const platform::Notification& notification);
  void channelPlatformRealAuthResult(const platform::Notification& notification);
  void channelPlatformPayResult(const platform::Notification& notification);
  void channelPlatformLeavedResult(const platform::Notification& notification);
  void channelPlatformPauseOverResult(const platform::Notification& notification);

  // Moves on with each channel login the server is asked to verify and with each
  // logout: a reply to a request made under another value belongs to no one playing now.
  std::uint64_t loginMark() const { return loginsAndLogouts_; }

  // The server's answers: the reply dictionary, none when no server answered.
  void initReply(const platform::Value& reply);
  // `loginInfo` is the adapter's login notification's user info.
  void loginVerifyReply(const platform::Value& reply, const platform::Value& loginInfo);

 private:
  void showAlert(const std::string& message) const;

  // Verifications started and logouts heard, so that a verification's answer knows
  // whether it is still the latest login's.
  std::uint64_t loginsAndLogouts_ = 0;

  std::vector<platform::NotificationObservation> observations_;
};

}  // namespace aggregation
