// WCLoginRzView and WCSuRzView: the real-name forms (legal name and ID number) that the
// server asks for after a login. WCLoginRzView sits on the login window's card, with a
// close button unless the real-name check is mandatory, a rules button and a reward
// button; WCSuRzView is the plainer form other screens load, never closable. Both come
// from the SDK nibs of their class names (registered here; layouts are ours).
//
// A commit checks that both fields are filled (toasting what is missing, in that order)
// and sends the check; success keeps the new real-name status in ShareVale and in the
// login data, calls the done callback and takes the form away; a refusal or transport
// failure toasts its message and keeps the form for another try. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class LayoutConstraint;
}  // namespace platform

namespace channel {

class LoginResult;

// What the two forms share: the fields, the check, the dismissal and the keyboard.
class WCRzFormBase : public platform::View, public platform::TextFieldDelegate {
 public:
  static constexpr const char* kNameMissing = "请输入姓名";
  static constexpr const char* kNumberMissing = "请输入身份证号";
  static constexpr double kCloseBorderWidth = 1;
  static constexpr std::uint32_t kCloseBorderColor = 0x999999;

  // Shared with the owner, which reads the real-name status a commit leaves in it.
  std::shared_ptr<LoginResult> loginData;
  std::function<void()> rzBlock;
  bool isShowCover = false;
  std::weak_ptr<platform::TextField> nameF;
  std::weak_ptr<platform::TextField> codeF;
  std::weak_ptr<platform::Button> closeBtn;

  // Name, then ID number, filled; toasts the first that is not. No pattern check here:
  // the server judges the number.
  bool isOK();
  // Does nothing while an earlier check is out.
  void doCommit();
  void doClose();

  bool textFieldShouldReturn(platform::TextField& textField) override;
  void touchesBegan(const platform::Touches& touches) override;
  void awakeFromNib() override;

 private:
  void clearFields();
  // Takes the form, and its cover when it has one, away.
  void removeWithCover();

  bool checking_ = false;  // a check is out
};

class WCLoginRzView : public WCRzFormBase {
 public:
  static constexpr const char* kNibName = "WCLoginRzView";
  static constexpr double kCommitAloneInset = 15;
  static constexpr double kCommitBesideCloseInset = 157.5;

  // From the SDK nib; null (logged) when it cannot be loaded.
  static std::shared_ptr<WCLoginRzView> loadFromNib();

  std::function<void()> goToDetail;
  std::weak_ptr<platform::LayoutConstraint> rzBtnLeft;

  // Stores the login; a mandatory check hides the close button and puts the commit
  // button alone.
  void setLoginData(std::shared_ptr<LoginResult> data);
  void showDetail();
  // Opens the box-app page the login reply named, outside the app.
  void doReceive();
};

class WCSuRzView : public WCRzFormBase {
 public:
  static constexpr const char* kNibName = "WCSuRzView";

  static std::shared_ptr<WCSuRzView> loadFromNib();

  // Stores the login; this form has no close button, whatever the login says.
  void setLoginData(std::shared_ptr<LoginResult> data);
};

}  // namespace channel
