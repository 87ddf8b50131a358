/*
 * Draws the reset form, checks its inputs and posts them to the server, with the SMS code
 * requested through WCCodeRequest. The view tree owns the controls and the members hold them
 * weakly, so a handler locks them before use. closings_ ties a commit to the showing it came from:
 * doCommit copies the count, doClose raises it, and the replies and the delayed close compare the
 * two before they touch the form.
 */
#include "channel/login/panels/WCSuForgetView.h"

#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/login/WCCodeRequest.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/CountDownButton.h"

namespace channel {

WCSuForgetView::WCSuForgetView() : WCLoginPanel(platform::Rect{0, 0, 300, 310}) {}

// The account has to be stored before build(), which passes it to WCCodeRequest::adopt. Building
// waits until make_shared is done because the button handlers need a weak pointer to the view, and
// no shared pointer owns it yet inside the constructor.
std::shared_ptr<WCSuForgetView> WCSuForgetView::make(std::string account) {
  auto view = std::make_shared<WCSuForgetView>();
  view->account_ = std::move(account);
  view->build();
  return view;
}

void WCSuForgetView::build() {
  // The view owns its buttons and they own their handlers, so a strong capture here would be a
  // cycle that keeps the form alive for good.
  auto weak = weakSelf<WCSuForgetView>();
  auto num = addField("请输入手机号", platform::Rect{20, 20, 260, 40}, "resetPhone");
  auto pwd = addField("请输入新密码", platform::Rect{20, 70, 220, 40}, "newPassword", true);
  auto code = addField("短信验证码", platform::Rect{20, 120, 160, 40}, "resetCode");
  numF = num;
  pwdF = pwd;
  codeF = code;
  eyeBtn = addButton("显示", platform::Rect{245, 70, 35, 40}, "resetEye", [weak] {
    if (auto self = weak.lock()) self->showPwdOrHide();
  });
  auto button = std::make_shared<platform::CountDownButton>(platform::Rect{190, 120, 90, 40});
  button->setTitle(WCCodeRequest::kGetCodeTitle, platform::ControlState::Normal);
  button->setAccessibilityIdentifier("resetGetCode");
  button->addTarget(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->doSendCode();
      },
      platform::ControlEvent::TouchUpInside);
  addSubview(button);
  codeBtn = button;
  WCCodeRequest::adopt(WCCodeRequest::kResetPasswordType, account_, button);
  addButton("确定", platform::Rect{20, 180, 260, 44}, "resetCommit", [weak] {
    if (auto self = weak.lock()) self->doCommit();
  });
  addButton("关闭", platform::Rect{20, 240, 260, 44}, "resetClose", [weak] {
    if (auto self = weak.lock()) self->doClose();
  });
  setFieldChain({num, pwd, code});
}

void WCSuForgetView::showPwdOrHide() {
  CORV_ASSERT_MAIN_THREAD();
  auto eye = eyeBtn.lock();
  auto pwd = pwdF.lock();
  if (!eye || !pwd) return;
  // The eye's new state drives the field: from unselected and masked, one tap gives selected and
  // readable, and the next tap turns both back.
  eye->setSelected(!eye->isSelected());
  pwd->setSecureTextEntry(!eye->isSelected());
}

void WCSuForgetView::doSendCode() {
  CORV_ASSERT_MAIN_THREAD();
  auto num = numF.lock();
  auto button = codeBtn.lock();
  if (!num || !button) return;
  WCCodeRequest::send(num->text(), std::string(), WCCodeRequest::kResetPasswordType, account_, button,
                      weak_from_this());
}

// Stops at the first failure, so one toast shows at a time. The phone length must be exactly 11
// (10 and 12 both fail); a password length of 6 passes and 5 does not. A field that is gone counts
// as a failure, which lets doCommit use its lock() results unchecked after a true.
bool WCSuForgetView::isOK() {
  auto num = numF.lock();
  auto pwd = pwdF.lock();
  auto code = codeF.lock();
  if (!num || inputLength(num->text()) != 11) {
    toast(kCheckPhone);
    return false;
  }
  if (!pwd || inputLength(pwd->text()) < 6) {
    toast(kShortPassword);
    return false;
  }
  if (!code || code->text().empty()) {
    toast(kEnterCode);
    return false;
  }
  return true;
}

void WCSuForgetView::doCommit() {
  CORV_ASSERT_MAIN_THREAD();
  endEditing(true);
  if (!isOK()) return;
  platform::Value parameters{
      {"phone", numF.lock()->text()}, {"yzm", codeF.lock()->text()}, {"password", pwdF.lock()->text()}};
  auto weak = weakSelf<WCSuForgetView>();
  const unsigned showing = closings_;
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kForgetPassword, parameters,
      [weak, showing](const platform::Value& reply) {
        auto self = weak.lock();
        if (!self || self->closings_ != showing) return;
        if (!WCReplyEnvelope::formSucceeded(reply)) {
          // A refusal without a reason, or a reply that did not decode, still says something.
          self->toast(WCReplyEnvelope::messageOr(reply, WCReplyEnvelope::kFormMessageKey, kServerError));
          return;
        }
        if (auto message = WCReplyEnvelope::text(reply, WCReplyEnvelope::kFormMessageKey); message && !message->empty())
          self->toast(*message);
        // The count is compared again when the delay ends, since the player may close the form by
        // hand meanwhile: a commit made at 0 then finds 1, and a form opened again stays up.
        platform::after(platform::seconds(kCloseDelay), [weak, showing] {
          if (auto form = weak.lock(); form && form->closings_ == showing) form->doClose();
        });
      },
      [weak, showing](const platform::HttpError&) {
        if (auto self = weak.lock(); self && self->closings_ == showing) self->toast(kServerError);
      });
}

// Callers hold a strong pointer across this call, as the button handler and the delayed close do,
// because taking away the cover or the form may drop its last owner.
void WCSuForgetView::doClose() {
  CORV_ASSERT_MAIN_THREAD();
  ++closings_;
  for (auto& field : {numF, pwdF, codeF})
    if (auto f = field.lock()) f->setText("");
  endEditing(true);
  if (isShowCover)
    if (auto c = cover.lock()) c->removeFromSuperview();
  removeFromSuperview();
}

}  // namespace channel
