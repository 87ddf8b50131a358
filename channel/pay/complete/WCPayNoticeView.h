// WCPayNoticeView: the result panel of a payment that left the pay screen, made from
// its nib (UIViewExtension::ViewFromXib): the result text (statusL, which may differ
// from the text the game is given, payStatus), the error or none for success
// (payError), and two buttons: back to the game (doCancel, which takes the panel off
// its superview first) and the apply button (doGo). Each button hands (payError,
// payStatus) to its block and does nothing while its block is unset. openBoxApp is
// what the apply road opens afterwards: the box app's rebate page, or the box welcome
// page with the channel id when the box app is not installed. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "channel/pay/complete/WCPayError.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace channel {

class WCPayNoticeView : public platform::View {
 public:
  static constexpr const char* kNibName = "WCPayNoticeView";
  static constexpr const char* kGameButtonTitle = "返回游戏";
  static constexpr const char* kApplyButtonTitle = "申请返利";
  static constexpr double kWidth = 280;
  static constexpr double kHeight = 170;

  using Block = std::function<void(const std::optional<WCPayError>& error, const std::string& status)>;

  WCPayNoticeView();
  // A new panel from the nib (registered at process start); null (logged) without one.
  static std::shared_ptr<WCPayNoticeView> fromNib();

  std::optional<WCPayError> payError;
  std::string payStatus;
  std::shared_ptr<platform::Label> statusL() const { return statusL_.lock(); }
  // The text shown; payStatus is left as it is.
  void setStatusText(std::string text);
  Block goToGameBlock;
  Block goToApplyBlock;

  void doCancel();
  void doGo();

  // "pexaBox://fanliURL" when the system can open it, else the box welcome page with
  // "?ag=" and ShareVale chanelid.
  static void openBoxApp();
  static std::string boxAppURL();
  static std::string boxWelcomeURL();

 private:
  std::weak_ptr<platform::Label> statusL_;
  std::weak_ptr<platform::Button> gameButton_, applyButton_;
};

}  // namespace channel
