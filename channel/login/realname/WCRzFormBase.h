// WCRzFormBase: what the real-name forms (legal name and ID number) that the server
// asks for after a login share: WCLoginRzView on the login window's card and WCSuRzView,
// the plainer form other screens load. Both come from the SDK nibs of their class
// names (layouts are ours).
//
// A commit checks that both fields are filled (toasting what is missing, in that order)
// and sends the check; success keeps the new real-name status in ShareVale and in the
// login data, calls the done callback and takes the form away; a refusal or transport
// failure toasts its message and keeps the form for another try. A form closed while its
// check is out takes commits again when shown anew; a failure of the old check is not
// toasted over it, a success still counts. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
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

  // What the forms' nibs draw alike: a title, the two fields, and the close and commit
  // buttons, wired to the form.
  static void drawCommonParts(const std::shared_ptr<WCRzFormBase>& form, double height,
                              std::shared_ptr<platform::Button>& close, std::shared_ptr<platform::Button>& commit);
  static std::shared_ptr<platform::Button> makeFormButton(platform::Rect frame, const std::string& title,
                                                          const std::string& identifier);
  // The form of that class from its nib; null (logged) when the nib makes none.
  template <class Form>
  static std::shared_ptr<Form> loadForm(const char* nibName) {
    auto form = std::dynamic_pointer_cast<Form>(viewFromNib(nibName));
    if (!form) logNoForm(nibName);
    return form;
  }

 private:
  static std::shared_ptr<platform::View> viewFromNib(const char* nibName);
  static void logNoForm(const char* nibName);
  void clearFields();
  // Takes the form, and its cover when it has one, away.
  void removeWithCover();

  bool checking_ = false;  // a check of this showing is out
  std::uint64_t closings_ = 0;  // a failure answered after a closing is not toasted
};

}  // namespace channel
