// BaseSDK: what every channel bridge shares: the publisher login that turns a verified
// aggregation login into the game page URL, and the results it reports to the facade's
// delegate. A login result whose game URL carries the publisher's close notice shows
// the notice instead and is not passed on, whether or not that URL names a "uid". A
// publisher login that cannot produce a game URL with a "uid" (no user id or token, a
// transport failure, a reply without one) reports a failed login, so the root
// controller tries again. Without an endpoint no try can
// succeed: the player is told the configuration is unusable and the loop waits, as
// after the close notice. Only the answer to the latest login reaches the delegate, and
// none that arrives after a logout. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/CorvInDelegate.h"
#include "app/CorvInProtocol.h"
#include "platform/foundation/Value.h"

namespace app {

class BaseSDK : public CorvInDelegate, public CorvInProtocol, public std::enable_shared_from_this<BaseSDK> {
 public:
  // The game URL's query key of the publisher's close notice, and the notice's title.
  static constexpr const char* kCloseNoticeKey = "CorvClosesuitCement";
  static constexpr const char* kCloseNoticeTitle = "温馨提示";
  static constexpr const char* kCloseNoticeButton = "确定";
  // Shown, under the close notice's title and button, when the publisher login has no endpoint.
  static constexpr const char* kUnusableConfigurationMessage = "游戏配置文件 CorvSuperSDK.plist 无法使用，请联系客服";

  // The publisher login for a verified aggregation login; `dic` is the login's user
  // info and is not sent. A token the server wrote as a number is sent as its text.
  void loginSuccessUID(const std::string& uid, const platform::Value& userToken, const platform::Value& dic);
  // The close-notice check, then the facade's delegate.
  void loginResult(bool success, const platform::Value& info) override;
  void logoutResult() override;
  // A failed login with {"error": message}.
  void loginFailDesc(const std::string& message);

 protected:
  // An alert with the close notice's title and one button, that leaves the loop waiting.
  static void showNotice(const std::string& message);

  // Moves on with each publisher login started and each logout heard. An answer to a
  // request made under another value belongs to a login that is over: the player logged
  // out or logged in again while it was on its way.
  std::uint64_t loginMark() const { return loginsAndLogouts_; }
  bool superseded(std::uint64_t mark) const { return mark != loginsAndLogouts_; }

 private:
  std::uint64_t loginsAndLogouts_ = 0;
};

}  // namespace app
