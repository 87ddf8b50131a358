/*
 * Builds the SDK's account requests, posts them and turns the replies into callbacks. The
 * operations fill a dictionary from their arguments and from ShareVale, read at the time of the
 * call. The three logins go on through postLogin, which stores what the operation keeps before it
 * reports success; the others judge their replies themselves. Refusals and transport errors end in
 * the failure callback, except in the logout report and the online-time upload, which take none.
 * The callbacks are tested before use, so a caller may pass empty ones.
 */
#include "channel/login/api/WCLoginAPI.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "channel/core/ShareVale.h"
#include "channel/core/VorlixLog.h"
#include "channel/core/model/GetNotice.h"
#include "channel/core/model/LoginResult.h"
#include "channel/core/model/RegisterResult.h"
#include "channel/core/model/WCBaseResponse.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/model/rzResult.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "platform/device/DeviceInfo.h"

namespace channel {

namespace {

using platform::Value;
using Text = WCLoginAPI::Text;

// Read at the time of each request: the player may change it between requests.
std::string advertisingIdentifier() { return platform::DeviceInfo::current().advertisingIdentifier(); }

// The three logins share their reply: "z" = 1 naming the player ("b") is a LoginResult,
// anything else fails with "x" and the status; `onSuccess` stores what the operation
// keeps of it first.
void postLogin(std::string_view path, const Value& parameters, std::string_view transportMessage,
               std::function<void(const Value&)> onSuccess, WCLoginAPI::LoginSuccess success,
               WCLoginAPI::Failed failed) {
  // An owned copy, because the handlers may run after this function has returned and must not
  // depend on the caller's view.
  std::string fallback(transportMessage);
  NetWorkManager::sharedInstance().PostCouponURL(
      path, parameters,
      [fallback, onSuccess = std::move(onSuccess), success, failed](const Value& reply) {
        if (WCReplyEnvelope::codedSucceeded(reply)) {
          LoginResult result = LoginResult::responseWithDic(reply);
          // A login that names no player logged no one in: storing it would put an empty
          // name over the player's stored login. It fails as an unusable answer does.
          if (result.userName.empty()) {
            vorlixLog("WCLoginAPI", "the login reply names no player: " + reply.toJSON());
            // The reply's own status says success at this point, so passing it on would contradict
            // the failure; the transport code is used instead.
            if (failed) failed(fallback, WCLoginAPI::kTransportFailureCode);
            return;
          }
          // Runs before the success callback, so a callback that reads ShareVale already finds the
          // token or URL of this login.
          onSuccess(reply);
          if (success) success(result);
        } else if (failed) {
          failed(WCReplyEnvelope::messageOr(reply, "x", fallback),
                 WCReplyEnvelope::statusOr(reply, WCReplyEnvelope::kCodedStatusKey, WCLoginAPI::kTransportFailureCode));
        }
      },
      [fallback, failed](const platform::HttpError&) {
        if (failed) failed(fallback, WCLoginAPI::kTransportFailureCode);
      });
}

}  // namespace

// Logs in with a name and a password. Of the reply, the handler passed here stores just "url";
// unlike the other two logins it leaves the stored login token as it was.
void WCLoginAPI::LonginWithUsername(const Text& userName, const Text& passWorld, LoginSuccess success,
                                    Failed failed) {
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, userName, "z");
  setObjectForOPField(parameters, passWorld, "b");
  setObjectForOPField(parameters, share.phoneType(), "c");
  setObjectForOPField(parameters, share.gameID(), "d");
  // The identifier is a plain string and not an optional, so it is set directly.
  parameters.set("e", advertisingIdentifier());
  setObjectForOPField(parameters, share.chanelid(), "f");
  // The one-letter keys have no fixed meaning across requests: "x" carries the app ID here but the
  // zone name in SetRoleInfoWithInfoDic, and "f" is the channel here but the app ID in the logout
  // report. Check the operation at hand before copying a field from another.
  setObjectForOPField(parameters, share.appID(), "x");
  postLogin(
      WCApi::Path::kLogin, parameters, kServerErrorMessage,
      [](const Value& reply) { ShareVale::sharedInstance().setIosWapBoxUrl(WCReplyEnvelope::text(reply, "url")); },
      std::move(success), std::move(failed));
}

// Sends the password login's fields plus the version under "h". It does not use postLogin, because
// its result is another type, its failure carries no status, and the refusal message is read from
// "d" instead of "x". Nothing is stored here, so registering does not by itself change the stored
// account.
void WCLoginAPI::registerNewWithUsername(const Text& userName, const Text& passWorld, RegisterSuccess success,
                                         MessageFailed failed) {
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, userName, "z");
  setObjectForOPField(parameters, passWorld, "b");
  setObjectForOPField(parameters, share.phoneType(), "c");
  setObjectForOPField(parameters, share.gameID(), "d");
  parameters.set("e", advertisingIdentifier());
  setObjectForOPField(parameters, share.chanelid(), "f");
  setObjectForOPField(parameters, share.appID(), "x");
  setObjectForOPField(parameters, share.version(), "h");
  // The success callback has one user and is moved into the reply handler; the failure callback is
  // copied, because both handlers need it.
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kRegister, parameters,
      [success = std::move(success), failed](const Value& reply) {
        if (WCReplyEnvelope::codedSucceeded(reply)) {
          if (success) success(RegisterResult::responseWithDic(reply));
        } else if (failed) {
          failed(WCReplyEnvelope::messageOr(reply, "d", kServerErrorMessage));
        }
      },
      [failed](const platform::HttpError&) {
        if (failed) failed(kServerErrorMessage);
      });
}

// Logs in with a phone number and an SMS code. The number travels under "z", where the password
// login puts the name, and the code under "i".
void WCLoginAPI::doPhoneYzmLoginWithNumber(const Text& number, const Text& code, LoginSuccess success,
                                           Failed failed) {
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, number, "z");
  setObjectForOPField(parameters, share.phoneType(), "c");
  setObjectForOPField(parameters, share.gameID(), "d");
  parameters.set("e", advertisingIdentifier());
  setObjectForOPField(parameters, share.chanelid(), "f");
  setObjectForOPField(parameters, share.appID(), "x");
  setObjectForOPField(parameters, share.version(), "h");
  setObjectForOPField(parameters, code, "i");
  postLogin(
      WCApi::Path::kTelRegister, parameters, kServerErrorMessage,
      [](const Value& reply) {
        ShareVale& share = ShareVale::sharedInstance();
        // This is the token that doNoPwdLoginWithSuccess later sends as "tk".
        share.setLoginToken(WCReplyEnvelope::text(reply, "tk"));
        share.setIosWapBoxUrl(WCReplyEnvelope::text(reply, "url"));
      },
      std::move(success), std::move(failed));
}

// Logs in again from the stored user name and login token, so it relies on an earlier login having
// stored both. A success replaces the token with the reply's, and the next automatic login sends
// that one. Its fallback message differs from that of the other two logins.
void WCLoginAPI::doNoPwdLoginWithSuccess(LoginSuccess success, Failed failed) {
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "z");
  // The password's key is sent with an empty value, not left out; the token below takes the
  // password's place.
  parameters.set("b", std::string());
  setObjectForOPField(parameters, share.phoneType(), "c");
  setObjectForOPField(parameters, share.gameID(), "d");
  parameters.set("e", advertisingIdentifier());
  setObjectForOPField(parameters, share.chanelid(), "f");
  setObjectForOPField(parameters, share.appID(), "x");
  setObjectForOPField(parameters, share.loginToken(), "tk");
  postLogin(
      WCApi::Path::kAutoLogin, parameters, kCannotConnectMessage,
      [](const Value& reply) { ShareVale::sharedInstance().setLoginToken(WCReplyEnvelope::text(reply, "tk")); },
      std::move(success), std::move(failed));
}

// Asks for an SMS code. This request goes through CXRSdpNetTool instead of NetWorkManager, and its
// reply is judged by formSucceeded with the message under kFormMessageKey, so the checks of the
// other operations don't carry over. WCCodeRequest passes an empty name where the request names no
// account.
void WCLoginAPI::getSdkCodeWithNumber(const Text& number, const Text& name, const Text& type, CodeSuccess success,
                                      MessageFailed failed) {
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, number, "sj");
  setObjectForOPField(parameters, name, "username");
  setObjectForOPField(parameters, type, "type");
  CXRSdpNetTool::sharedTool().PostWithURLString(
      WCApi::Path::kSmsCode, parameters,
      [success = std::move(success), failed](const Value& reply) {
        if (WCReplyEnvelope::formSucceeded(reply)) {
          WCBaseResponse response;
          // The text is fixed, not taken from the reply; WCCodeRequest shows it as a toast and
          // then starts the button's count.
          response.mesage = kSmsCodeSentMessage;
          if (success) success(response);
        } else if (failed) {
          failed(WCReplyEnvelope::messageOr(reply, WCReplyEnvelope::kFormMessageKey, kServerErrorMessage));
        }
      },
      [failed](const platform::HttpError&) {
        if (failed) failed(kServerErrorMessage);
      });
}

// Submits a real name and number together with the stored user name and game, so the result
// concerns whichever account is stored at the time of the call. A refusal's message is read from
// "b", the key that names the player in a login reply.
void WCLoginAPI::postRealNameToServerWithRealName(const Text& realName, const Text& userNumber,
                                                  RealNameSuccess success, MessageFailed failed) {
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, userNumber, "id");
  setObjectForOPField(parameters, realName, "r");
  setObjectForOPField(parameters, share.userName(), "i");
  setObjectForOPField(parameters, share.gameID(), "g");
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kIdCheck, parameters,
      [success = std::move(success), failed](const Value& reply) {
        if (WCReplyEnvelope::codedSucceeded(reply)) {
          if (success) success(rzResult::responseWithDic(reply));
        } else if (failed) {
          failed(WCReplyEnvelope::messageOr(reply, "b", kServerErrorMessage));
        }
      },
      [failed](const platform::HttpError&) {
        if (failed) failed(kServerErrorMessage);
      });
}

void WCLoginAPI::GetNoticeWithSuccess(NoticeSuccess success, Failed failed) {
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "z");
  setObjectForOPField(parameters, share.chanelid(), "b");
  setObjectForOPField(parameters, share.gameID(), "c");
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kNotice, parameters,
      [success = std::move(success), failed](const Value& reply) {
        // codeSucceeded and kCodeStatusKey belong together, as do codedSucceeded and
        // kCodedStatusKey in the logins. The names differ by one letter and both compile, so take
        // care to keep the pair that fits the request.
        if (WCReplyEnvelope::codeSucceeded(reply)) {
          if (success) success(GetNotice::responseWithDic(reply));
        } else if (failed) {
          // The caller gets a fixed message along with the reply's status, so the status is what
          // tells one refusal from another.
          failed(kNoticeFailedMessage,
                 WCReplyEnvelope::statusOr(reply, WCReplyEnvelope::kCodeStatusKey, WCLoginAPI::kTransportFailureCode));
        }
      },
      [failed](const platform::HttpError&) {
        if (failed) failed(kServerErrorMessage, kTransportFailureCode);
      });
}

// Reports a logout and empties the stored user name when the answer arrives. Call it while the
// name is still stored, since the report is built from it. Any decoded reply clears the name,
// whatever its status; a transport error leaves it in place.
void WCLoginAPI::LonginOutSendToService() {
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "z");
  setObjectForOPField(parameters, share.phoneType(), "b");
  setObjectForOPField(parameters, share.gameID(), "c");
  parameters.set("d", advertisingIdentifier());
  setObjectForOPField(parameters, share.chanelid(), "e");
  setObjectForOPField(parameters, share.appID(), "f");
  setObjectForOPField(parameters, share.version(), "h");
  // The reply may come after the player has logged in again (as the same account or
  // another): that login's name is not the one this report ended, so it stays. An error
  // page of some proxy is not the server's answer.
  const std::optional<std::string> reportedName = share.userName();
  // The name alone can't show that the same player came back. If A logs out and logs in again
  // before the reply, the names are equal, but the write count has moved on, say from 5 to 6, and
  // the new login keeps its name.
  const std::uint64_t reportedNameWrites = share.userNameWrites();
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kLogout, parameters,
      [reportedName, reportedNameWrites](const Value& reply) {
        if (reply.isNone()) return;  // did not decode
        ShareVale& current = ShareVale::sharedInstance();
        // Either difference means the stored name no longer belongs to the reported logout.
        if (current.userNameWrites() != reportedNameWrites || current.userName() != reportedName) return;
        current.setUserName(std::string());
      },
      [](const platform::HttpError&) {});
}

// Sends the player's role in the game. The role and zone fields come from the caller's dictionary,
// the account and app fields from ShareVale.
void WCLoginAPI::SetRoleInfoWithInfoDic(const Value& info, RoleSuccess success, MessageFailed failed) {
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  // Copies an entry under the request's key when it holds a value. A missing or null entry leaves
  // the key out, so the server receives no null, and the caller gets no error for it.
  auto fromInfo = [&](std::string_view key, std::string_view infoKey) {
    const Value& value = info[infoKey];
    if (!value.isNoneOrNull()) parameters.set(key, value);
  };
  setObjectForOPField(parameters, share.userName(), "z");
  setObjectForOPField(parameters, share.gameID(), "b");
  fromInfo("c", "roleId");
  fromInfo("d", "roleName");
  fromInfo("e", "roleLevel");
  fromInfo("f", "zoneId");
  fromInfo("x", "zoneName");
  fromInfo("h", "ext");
  setObjectForOPField(parameters, share.appID(), "i");
  setObjectForOPField(parameters, share.subUserName(), "xh");
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kSetRole, parameters,
      [success = std::move(success), failed](const Value& reply) {
        if (WCReplyEnvelope::codeSucceeded(reply)) {
          if (success) success();
        } else if (failed) {
          // The reply's own message is not passed on; a refusal gives this fixed text, and a
          // transport error gives kServerErrorMessage.
          failed(kRoleFailedMessage);
        }
      },
      [failed](const platform::HttpError&) {
        if (failed) failed(kServerErrorMessage);
      });
}

// Reports the stored player and game to the online-time path. The block is no completion signal:
// it may never run, so a caller must not wait for it.
void WCLoginAPI::doUploadUserOlineTimeBlock(OnlineTimeBlock block) {
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "n");
  setObjectForOPField(parameters, share.gameID(), "g");
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kSetTime, parameters,
      [block = std::move(block)](const Value& reply) {
        // Status -2 is the one case that reaches the block, with the text under "b". Other
        // statuses, success included, end here silently.
        if (WCReplyEnvelope::codedStatus(reply) == -2 && block) block(reply["b"].stringValue());
      },
      [](const platform::HttpError&) {});
}

// Remembers the account name and password of a login result. The logins above do not call this, so
// a caller that wants the account kept has to do so after its success callback.
void WCLoginAPI::userLoginInfoWriteToLocal(const LoginResult& result) {
  ShareVale::sharedInstance().rememberAccount(result.userName, result.urserPwd);
}

}  // namespace channel
