// WCLoginPanel: what the login window's pages share: the callbacks the window sets,
// the agreement tick and links, the keyboard going down on a tap outside a field, and
// the return key moving from field to field. A panel only checks input and asks for
// SMS codes; the window makes the login requests. Views are built in code and loaded
// by class name through the SDK's nibs. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class CountDownButton;
}  // namespace platform

namespace channel {

class WCLoginPanel : public platform::View, public platform::TextFieldDelegate {
 public:
  // (phone, code) or (name, password).
  using LoginBlock = std::function<void(const std::string& first, const std::string& second)>;
  using ProtocolBlock = std::function<void(const std::string& url, const std::string& title)>;

  static constexpr const char* kAgreeFirst = "请确认用户协议";
  static constexpr const char* kUserAgreementTitle = "用户协议";
  static constexpr const char* kPrivacyTitle = "隐私协议";
  static constexpr const char* kUserAgreementPath = "Agreement/xieyi";
  static constexpr const char* kPrivacyPath = "User/yinsi";
  static constexpr int kUserAgreementTag = 10;
  static constexpr int kPrivacyTag = 11;

  explicit WCLoginPanel(platform::Rect frame);

  LoginBlock loginBlock;
  ProtocolBlock protocolBlock;
  std::weak_ptr<platform::Button> protocolBtn;

  void doProtocalBtnClick();
  // Tag 10 opens the user agreement, any other tag the privacy terms.
  void goToWebVc(const platform::Button& link);

  void touchesBegan(const platform::Touches& touches) override;
  bool textFieldShouldReturn(platform::TextField& field) override;

  // The UTF-16 length of the text as entered, the measure every input rule uses.
  static std::size_t inputLength(const std::string& text);

 protected:
  // Builds the tick and the two agreement links at that height.
  void addAgreementRow(double y);
  std::shared_ptr<platform::TextField> addField(const std::string& placeholder, platform::Rect frame,
                                                const std::string& identifier, bool secure = false);
  std::shared_ptr<platform::Button> addButton(const std::string& title, platform::Rect frame,
                                              const std::string& identifier, std::function<void()> action);
  // The fields in the order the return key walks them; the last one only resigns.
  void setFieldChain(std::vector<std::shared_ptr<platform::TextField>> fields);
  void toast(const std::string& text);
  bool agreed() const;

  template <class T>
  std::weak_ptr<T> weakSelf() {
    return std::weak_ptr<T>(std::static_pointer_cast<T>(shared_from_this()));
  }

 private:
  std::vector<std::weak_ptr<platform::TextField>> chain_;
};

}  // namespace channel
