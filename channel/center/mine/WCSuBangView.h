// WCSuBangView: the mine page's form that binds a phone to the account: the number, an
// SMS code of type "4" sent to it, and a commit that binds it on the server. The number
// must be 11 characters and the code filled before anything is sent (the code request
// itself sends the number as typed). A bind the server confirms hands the masked
// number ("138****5678") to backBlock and closes the form; a refusal or failure
// toasts and keeps what was typed. From the SDK nib of its class name. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "channel/center/mine/WCSuPhoneForm.h"

namespace channel {

class WCSuBangView : public WCSuPhoneForm {
 public:
  static constexpr const char* kNibName = "WCSuBangView";
  static constexpr const char* kCheckPhone = "请输入正确的手机号";

  // Null (logged) when the nib cannot be loaded.
  static std::shared_ptr<WCSuBangView> loadFromNib();
  // The first three characters, "****", then the characters from the eighth on.
  static std::string maskedPhone(const std::string& phone);

  WCSuBangView();

  std::weak_ptr<platform::TextField> numF;
  std::function<void(const std::string& phone)> backBlock;

  void doSendCode(const std::shared_ptr<platform::CountDownButton>& sender);
  bool isOK();
  void doCommit() override;
  void sendCode(const std::shared_ptr<platform::CountDownButton>& sender) override { doSendCode(sender); }
  // The number passes the focus on to the code; the code only resigns.
  bool textFieldShouldReturn(platform::TextField& textField) override;
};

}  // namespace channel
