// WCSuCodeRequest: the SMS code request of the phone bind and unbind forms and the
// 30-second wait of their code button. It differs from the login panels' request only
// in what it sends: the bind form sends the typed number and no name, the unbind form
// no number and the account's name. Success toasts "验证码已发送" and keeps the button
// disabled with "剩余%d秒" until "重新获取"; failure toasts the message and gives the
// button back at once with "获取验证码". Toasts go on `form`, held weakly. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace platform {
class CountDownButton;
class View;
}  // namespace platform

namespace channel {

class WCSuCodeRequest {
 public:
  static constexpr const char* kBindType = "4";
  static constexpr const char* kUnbindType = "7";

  static void send(const std::string& number, const std::string& name, const std::string& type,
                   const std::shared_ptr<platform::CountDownButton>& button, const std::weak_ptr<platform::View>& form);
};

}  // namespace channel
