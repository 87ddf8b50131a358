// WCSuForgetView: the forgotten-password form the password page opens on the login
// card: phone, new password (with an eye button), an SMS code of type "5" and a commit
// that resets the password on the server. A reply with "a" 1 closes the form half a
// second after its message; closing clears the three fields. A reply to a commit made
// before the form was closed changes nothing on it, opened again or not. Main thread
// only.
#pragma once

#include "channel/login/panels/WCLoginPanel.h"

namespace channel {

class WCSuForgetView : public WCLoginPanel {
 public:
  static constexpr const char* kCheckPhone = "请输入正确的手机号";
  static constexpr const char* kShortPassword = "密码不少于6位";
  static constexpr const char* kEnterCode = "请输入验证码";
  static constexpr const char* kServerError = "服务器错误";
  static constexpr double kCloseDelay = 0.5;

  // The form of the login window, or with `account`, of that logged-in account's page:
  // the wait of its code is the account's (WCCodeRequest).
  static std::shared_ptr<WCSuForgetView> make(std::string account = {});
  WCSuForgetView();

  std::weak_ptr<platform::TextField> numF;
  std::weak_ptr<platform::TextField> pwdF;
  std::weak_ptr<platform::TextField> codeF;
  std::weak_ptr<platform::CountDownButton> codeBtn;
  std::weak_ptr<platform::Button> eyeBtn;
  // When set, the form sits on `cover`, which leaves with it.
  bool isShowCover = false;
  std::weak_ptr<platform::View> cover;

  void doSendCode();
  void doCommit();
  void doClose();
  void showPwdOrHide();
  bool isOK();

 private:
  void build();
  std::string account_;
  // How often the form was closed: a reset answered after a later close belongs to a
  // showing that is gone, and neither toasts over the form nor closes it.
  unsigned closings_ = 0;
};

}  // namespace channel
