// WCLoginAPI: the channel server's login operations (password, registration, SMS-code
// and token login, SMS codes, the real-name check, the notice, and the logout, role and
// online-time reports) and the local account list. Each sends one request built from
// its arguments and ShareVale, reads the reply's envelope and calls its own callbacks,
// always on the main queue; a key whose value is missing is left out of the request.
//
// A reply that does not decode, or that carries no message where a failure passes the
// server's message on, fails with the operation's own transport-failure message (and
// code "501" where the status is missing), so the player never sees an empty message.
// Callable from any thread; the callbacks may outlive the caller and hold nothing of it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace channel {

class GetNotice;
class LoginResult;
class RegisterResult;
class WCBaseResponse;
class rzResult;

class WCLoginAPI {
 public:
  static constexpr const char* kServerErrorMessage = "服务器错误";
  static constexpr const char* kCannotConnectMessage = "无法连接服务器";
  static constexpr const char* kTransportFailureCode = "501";
  static constexpr const char* kSmsCodeSentMessage = "验证码已发送";
  static constexpr const char* kNoticeFailedMessage = "获取失败";
  static constexpr const char* kRoleFailedMessage = "信息错误";

  using Text = std::optional<std::string>;  // none: a missing argument
  using LoginSuccess = std::function<void(const LoginResult& result)>;
  using RegisterSuccess = std::function<void(const RegisterResult& result)>;
  using CodeSuccess = std::function<void(const WCBaseResponse& response)>;
  using RealNameSuccess = std::function<void(const rzResult& result)>;
  using NoticeSuccess = std::function<void(const GetNotice& notice)>;
  using RoleSuccess = std::function<void()>;
  using Failed = std::function<void(const std::string& message, const std::string& code)>;
  using MessageFailed = std::function<void(const std::string& message)>;
  using OnlineTimeBlock = std::function<void(const std::string& message)>;

  // "login/dologin". Success keeps the reply's "url" as ShareVale iosWapBoxUrl.
  static void LonginWithUsername(const Text& userName, const Text& passWorld, LoginSuccess success, Failed failed);
  // "login/register".
  static void registerNewWithUsername(const Text& userName, const Text& passWorld, RegisterSuccess success,
                                      MessageFailed failed);
  // "Login/telregister". Success keeps the reply's "tk" as loginToken and "url" as iosWapBoxUrl.
  static void doPhoneYzmLoginWithNumber(const Text& number, const Text& code, LoginSuccess success, Failed failed);
  // "Login/auto_login" with the stored user name and token. Success keeps the reply's "tk".
  static void doNoPwdLoginWithSuccess(LoginSuccess success, Failed failed);
  // "Sdkhome/yzm", a plain form call; `type` says what the code is for ("8" phone login,
  // "5" password reset, "4" phone binding, "7" unbinding).
  static void getSdkCodeWithNumber(const Text& number, const Text& name, const Text& type, CodeSuccess success,
                                   MessageFailed failed);
  // "login/idcheck" for the current user.
  static void postRealNameToServerWithRealName(const Text& realName, const Text& userNumber,
                                               RealNameSuccess success, MessageFailed failed);
  // "Sdkmsg/getmsg" for the current user.
  static void GetNoticeWithSuccess(NoticeSuccess success, Failed failed);
  // "login/logout": a decoded reply, whatever it says, clears ShareVale userName, unless a
  // login has stored a name since the report left; a reply that does not decode and a
  // transport failure change nothing.
  static void LonginOutSendToService();
  // "User/setRole" with the info's "roleId", "roleName", "roleLevel", "zoneId", "zoneName"
  // and "ext".
  static void SetRoleInfoWithInfoDic(const platform::Value& info, RoleSuccess success, MessageFailed failed);
  // "login/setTime": the block gets the reply's message only when the server ends play
  // time ("z" = -2); nothing else calls it.
  static void doUploadUserOlineTimeBlock(OnlineTimeBlock block);

  // Moves the result's account to the end of the account list with its password.
  static void userLoginInfoWriteToLocal(const LoginResult& result);
};

}  // namespace channel
