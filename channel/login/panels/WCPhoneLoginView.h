// WCPhoneLoginView: the login window's SMS-code page: phone number, a code button that
// asks for a code of type "8" and then counts down 30 s, and the login button that
// hands (phone, code) to the window once the input passes. Main thread only.
#pragma once

#include "channel/login/panels/WCLoginPanel.h"

namespace channel {

class WCPhoneLoginView : public WCLoginPanel {
 public:
  static constexpr const char* kCheckPhone = "请检查手机号";
  static constexpr const char* kEnterCode = "输入验证码";

  static std::shared_ptr<WCPhoneLoginView> make();
  WCPhoneLoginView();

  std::weak_ptr<platform::TextField> phoneF;
  std::weak_ptr<platform::TextField> codeF;
  std::weak_ptr<platform::CountDownButton> codeBtn;

  void getCode();
  void loginBtnClick();
  // The first failing rule is toasted on the panel.
  bool isOK();

 private:
  void build();
};

}  // namespace channel
