// WCCodeRequest: the SMS code request of the login panels and of the user center's
// phone forms. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace platform {
class CountDownButton;
class View;
}  // namespace platform

namespace channel {

// Asks for an SMS code for the phone and runs the code button through its 30-second
// wait: disabled with "剩余%d秒" while it counts, "重新获取" after, "获取验证码" again when
// the request fails. A failure that comes while a code sent by another tap is counting
// is toasted and leaves the count running. Messages are toasted on `panel`, which the
// request holds weakly.
//
// The wait belongs to the code that was sent, not to a screen: it runs from the reply
// that says the code went out, whether the form stays on screen, is closed and opened
// again, or is made anew (another mine page, another login window). Codes of one kind
// (the type, and the logged-in account whose page asks, for the user center's codes)
// share one wait; every code button of the kind shows it. Another account's page waits
// for nothing the first one sent, and the first finds its wait again after a logout.
struct WCCodeRequest {
  static constexpr int kCountDownSeconds = 30;
  static constexpr const char* kGetCodeTitle = "获取验证码";
  static constexpr const char* kAgainTitle = "重新获取";
  static constexpr const char* kLeftFormat = "剩余%d秒";
  static constexpr const char* kPhoneLoginType = "8";
  static constexpr const char* kResetPasswordType = "5";
  static constexpr const char* kBindType = "4";    // the user center's phone binding
  static constexpr const char* kUnbindType = "7";  // its unbinding: no number, the account's name

  static void send(const std::string& phone, const std::string& type,
                   const std::shared_ptr<platform::CountDownButton>& button,
                   const std::weak_ptr<platform::View>& panel);
  // The same for a page of the logged-in `account`, sending `name` as the account's
  // name (empty where the request names none); the wait is that account's.
  static void send(const std::string& phone, const std::string& name, const std::string& type,
                   const std::string& account, const std::shared_ptr<platform::CountDownButton>& button,
                   const std::weak_ptr<platform::View>& panel);
  static std::string leftTitle(int seconds);
  // A form's code button for codes of that kind (the account as send() takes it, empty
  // before a login): it shows the wait of a code of the kind still running, and every
  // later one.
  static void adopt(const std::string& type, const std::string& account,
                    const std::shared_ptr<platform::CountDownButton>& button);
};

}  // namespace channel
