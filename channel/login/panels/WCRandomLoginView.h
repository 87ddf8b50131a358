// WCRandomLoginView: the login window's one-tap registration page. On load it asks the
// server for a free user name and fills it in when one comes; the player sets a
// password (an eye button shows it) and the register button hands (name, password) to
// the window, which registers, saves a screenshot and logs in. Main thread only.
#pragma once

#include "channel/login/panels/WCLoginPanel.h"

namespace channel {

class WCRandomLoginView : public WCLoginPanel {
 public:
  static constexpr const char* kShortName = "用户名不少于6位";
  static constexpr const char* kShortPassword = "密码不能少于6位";

  static std::shared_ptr<WCRandomLoginView> make();
  WCRandomLoginView();

  std::weak_ptr<platform::TextField> nameF;
  std::weak_ptr<platform::TextField> pwdF;
  std::weak_ptr<platform::Button> eyeBtn;

  void doLoginBtnClick();
  void showOrHidePwd();
  bool isOK();
  // Asks for a suggested name, which fills the field unless the player has typed in it
  // by then; a refusal or a failure leaves the field as it is.
  void loadSuggestedName();

  void awakeFromNib() override;

 private:
  void build();
};

}  // namespace channel
