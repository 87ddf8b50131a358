// WCSuPhoneForm: what the mine page's phone bind and unbind forms share: a card with a
// title, the code field and its countdown button, commit and close buttons, the toasts
// over the form, the keyboard going down on a tap outside a field, and closing, which
// clears the fields and takes the page's cover away with the form. Each form adds its
// own fields and requests. A commit answered after the form was closed leaves the form
// alone (no toast, no closing), opened again or not. Views are built in code and loaded
// by class name through the SDK's nibs. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class CountDownButton;
}  // namespace platform

namespace channel {

class WCSuPhoneForm : public platform::View, public platform::TextFieldDelegate {
 public:
  static constexpr const char* kEnterCode = "请输入验证码";
  static constexpr const char* kServerError = "服务器错误";

  std::weak_ptr<platform::TextField> codeF;
  std::weak_ptr<platform::CountDownButton> codeBtn;

  // Clears the fields, then takes the cover (the superview) and the form away.
  void doClose();
  virtual void doCommit() = 0;
  // The countdown button's action.
  virtual void sendCode(const std::shared_ptr<platform::CountDownButton>& sender) = 0;

  bool textFieldShouldReturn(platform::TextField& textField) override;
  void touchesBegan(const platform::Touches& touches) override;
  void awakeFromNib() override;

 protected:
  // `prefix` names the accessibility identifiers ("WCSuBangView.codeF", ...).
  WCSuPhoneForm(const std::string& title, const std::string& prefix, double top);
  std::shared_ptr<platform::TextField> addField(const std::string& placeholder, platform::Rect frame,
                                                const std::string& identifier);
  void toast(const std::string& text);
  // Toasts the reply's "b" for a refusal, or "服务器错误" for a reply that did not decode.
  void toastRefusal(const platform::Value& reply);
  // Posts the form's commit to `path`. `accepted` runs on the server's acceptance whatever
  // became of the form (the change is made); the toasts and the closing are the asking
  // showing's alone: an answer after a later close leaves the form as it is now.
  void postCommit(const char* path, const platform::Value& parameters, std::function<void()> accepted);
  std::vector<std::weak_ptr<platform::TextField>> fields_;

 private:
  std::weak_ptr<platform::Button> commitBtn_, closeBtn_;
  unsigned closings_ = 0;
};

}  // namespace channel
