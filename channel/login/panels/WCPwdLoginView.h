// WCPwdLoginView: the login window's password page: user name (filled with the last
// account's name), password, the forgotten-password form opened on the window's card,
// and the login button that hands (name, password) to the window once the input
// passes. Main thread only.
#pragma once

#include "channel/login/panels/WCLoginPanel.h"

namespace channel {

class WCSuForgetView;

class WCPwdLoginView : public WCLoginPanel {
 public:
  static constexpr const char* kShortName = "用户名不少于6位";
  static constexpr const char* kEnterPassword = "请输入密码";

  static std::shared_ptr<WCPwdLoginView> make();
  WCPwdLoginView();

  std::weak_ptr<platform::TextField> nameF;
  std::weak_ptr<platform::TextField> pwdF;
  // The window's card, in which the forgotten-password form opens.
  std::weak_ptr<platform::View> loginView;
  // Made on first need, once per panel.
  std::shared_ptr<WCSuForgetView> forgetView();

  void loginBtnClick();
  void forgetPwd();
  bool isOK();

  void awakeFromNib() override;

 private:
  void build();
  std::shared_ptr<WCSuForgetView> forgetView_;
};

}  // namespace channel
