/*
 * Carries a login from the aggregation user and token to the publisher's game URL. loginSuccessUID
 * posts the request, and its callbacks report through loginResult, directly or by way of
 * loginFailDesc; loginResult then shows a close notice or calls the facade's delegate. A counter
 * raised by loginSuccessUID and logoutResult ties each answer to its login, so a callback must
 * compare its mark before it reports or stores anything.
 */
#include "app/BaseSDK.h"

#include "aggregation/core/SDKCooperater.h"
#include "app/CorvLog.h"
#include "app/CorvSuperSDK.h"
#include "app/CorvSuperSDKData.h"
#include "app/publisher/CorvNetwork.h"
#include "app/publisher/CorvSuperSDKTools.h"
#include "app/views/CorvSuperSDKAlertView.h"
#include "platform/dispatch/MainThread.h"

namespace app {

using platform::Value;

void BaseSDK::loginSuccessUID(const std::string& uid, const Value& userToken, const Value& dic) {
  CORV_ASSERT_MAIN_THREAD();
  (void)dic;
  // Raised before the checks below, so even a login that fails them replaces an earlier one. If
  // login 1 is still waiting and login 2 comes with an empty uid, the counter is 2 and the answer
  // to login 1 is dropped.
  const std::uint64_t login = ++loginsAndLogouts_;
  // The publisher cannot tie a login to a player without the aggregation user and token.
  if (uid.empty()) {
    corvLog("publisher login not sent: the aggregation login names no user");
    loginFailDesc("no user id in the aggregation login");
    return;
  }
  std::optional<std::string> text = aggregation::idText(userToken);
  if (!text) {
    loginFailDesc("no user token in the aggregation login");
    return;
  }
  const Value token(*text);
  auto& data = CorvSuperSDKData::shareCorvSuperSDKData();
  // sdkchannel must be current by now; ChannelSDK writes it in its login notification handler just
  // before it calls this method.
  Value parameters{{"uid", Value(uid)},
                   {"token", token},
                   {"channel_code", Value(data.sdkchannel.description())},
                   {"product_code", Value(data.sdkappkey.description())}};
  // Stays none when loginUrl is missing, not text or empty, which the end of this method uses to
  // tell a configuration problem from a failed send. The appid follows the question mark without a
  // key: a loginUrl L and an appid 12 give L?12.
  std::optional<std::string> url;
  if (data.loginUrl.isString() && !data.loginUrl.string()->empty())
    url = *data.loginUrl.string() + "?" + data.appid.description();
  std::weak_ptr<BaseSDK> weak = weak_from_this();
  auto task = CorvNetwork::corvPOSTRequest(
      url, parameters,
      [weak, token, login](const Value& payload, int code, const Value&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->superseded(login)) {
          corvLog("publisher login answer dropped: a logout or a newer login came after it");
          return;
        }
        // Whatever the code, a game URL in the payload is the game page.
        auto query = CorvSuperSDKTools::dictionaryWithUrlString(
            payload.isString() ? std::optional<std::string>(*payload.string()) : std::nullopt);
        // A closed game's URL is its notice, whether or not it names a uid.
        if (query && query->contains(kCloseNoticeKey)) {
          // Passed as a success without a uid, because loginResult finds the notice key in the
          // same URL and stops before the delegate is called.
          self->loginResult(true, Value{{"token", token}, {"loginUrl", payload}});
          return;
        }
        const platform::Value* publisherUid = query ? &(*query)["uid"] : nullptr;
        if (!publisherUid || !publisherUid->isString() || publisherUid->string()->empty()) {
          corvLog("publisher login without a game URL and uid, code " + std::to_string(code) + ": " +
                  payload.description());
          self->loginFailDesc("no game URL in the publisher's reply");
          return;
        }
        // Stored before the result is reported, so the delegate already finds the new uid in the
        // shared data.
        CorvSuperSDKData::shareCorvSuperSDKData().sdkguid = *publisherUid;
        self->loginResult(true, Value{{"uid", *publisherUid}, {"token", token}, {"loginUrl", payload}});
      },
      [weak, login](const platform::Error& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->superseded(login)) {
          corvLog("publisher login failure dropped: a logout or a newer login came after it");
          return;
        }
        corvLog("publisher login failed: " + error.description);
        self->loginFailDesc(error.description);
      });
  // A null task is handled as a request that was not sent. With a URL this is a failed login;
  // without one the player gets a notice and the delegate hears nothing.
  if (task) return;
  if (url) {
    loginFailDesc("the publisher login could not be sent");
    return;
  }
  corvLog("no publisher login endpoint: " +
          (data.configurationProblem.empty() ? std::string("\"loginUrl\" is not set") : data.configurationProblem) +
          "; the player is told and the login waits");
  showNotice(kUnusableConfigurationMessage);
}

void BaseSDK::showNotice(const std::string& message) {
  auto alert = std::make_shared<CorvSuperSDKAlertView>(kCloseNoticeTitle, message,
                                                       std::weak_ptr<CorvSuperSDKAlertViewDelegate>(),
                                                       std::string(kCloseNoticeButton), std::vector<std::string>{});
  alert->setAlertStyle(CorvSuperSDKAlertView::kStyleDefault);
  // The empty block leaves the button without any follow-up: no login, logout or result starts
  // from it.
  alert->setCancelBlock([](CorvSuperSDKAlertView&) {});
  alert->show();
}

void BaseSDK::loginResult(bool success, const Value& info) {
  CORV_ASSERT_MAIN_THREAD();
  // A failure from loginFailDesc carries only "error", so it has no URL to search for a notice and
  // goes on to the delegate.
  const Value& gameUrl = info["loginUrl"];
  auto query = CorvSuperSDKTools::dictionaryWithUrlString(
      gameUrl.isString() ? std::optional<std::string>(*gameUrl.string()) : std::nullopt);
  if (query && query->contains(kCloseNoticeKey)) {
    // The game is closed: the notice is all the player gets, and the loop waits for a logout.
    showNotice((*query)[kCloseNoticeKey].description());
    return;
  }
  // The facade holds the delegate weakly; once it is gone, the result is dropped.
  if (auto delegate = CorvSuperSDK::shareCorvSuperSDK().delegate.lock()) delegate->loginResult(success, info);
}

void BaseSDK::logoutResult() {
  CORV_ASSERT_MAIN_THREAD();
  // Raised before the delegate hears of the logout. If that call started a new publisher login,
  // raising the counter afterwards would make the new login look superseded.
  ++loginsAndLogouts_;
  if (auto delegate = CorvSuperSDK::shareCorvSuperSDK().delegate.lock()) delegate->logoutResult();
}

void BaseSDK::loginFailDesc(const std::string& message) { loginResult(false, Value{{"error", Value(message)}}); }

}  // namespace app
