/*
 * Runs the phone-number page: build() creates the fields and wires the taps, getCode() sends the
 * phone number through WCCodeRequest, and loginBtnClick() passes both texts to loginBlock after
 * isOK(). The two taps are independent, so a login does not depend on a code having been requested
 * here. Field texts are read at tap time and not cached.
 */
#include "channel/login/panels/WCPhoneLoginView.h"

#include "channel/login/WCCodeRequest.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/CountDownButton.h"

namespace channel {

WCPhoneLoginView::WCPhoneLoginView() : WCLoginPanel(platform::Rect{0, 0, 300, 270}) {}

std::shared_ptr<WCPhoneLoginView> WCPhoneLoginView::make() {
  // Building waits until make_shared has returned, because weakSelf() uses shared_from_this(),
  // which does not work inside the constructor.
  auto view = std::make_shared<WCPhoneLoginView>();
  view->build();
  return view;
}

void WCPhoneLoginView::build() {
  auto weak = weakSelf<WCPhoneLoginView>();
  auto phone = addField("请输入手机号", platform::Rect{20, 20, 260, 40}, "phone");
  auto code = addField("短信验证码", platform::Rect{20, 70, 160, 40}, "code");
  phoneF = phone;
  codeF = code;
  auto button = std::make_shared<platform::CountDownButton>(platform::Rect{190, 70, 90, 40});
  button->setTitle(WCCodeRequest::kGetCodeTitle, platform::ControlState::Normal);
  button->setAccessibilityIdentifier("getCode");
  button->addTarget(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->getCode();
      },
      platform::ControlEvent::TouchUpInside);
  addSubview(button);
  codeBtn = button;
  WCCodeRequest::adopt(WCCodeRequest::kPhoneLoginType, std::string(), button);
  addButton("登录", platform::Rect{20, 130, 260, 44}, "login", [weak] {
    if (auto self = weak.lock()) self->loginBtnClick();
  });
  addAgreementRow(190);
  setFieldChain({phone, code});
}

void WCPhoneLoginView::getCode() {
  CORV_ASSERT_MAIN_THREAD();
  auto phone = phoneF.lock();
  auto button = codeBtn.lock();
  if (!phone || !button) return;
  if (inputLength(phone->text()) != 11) {
    toast(kCheckPhone);
    return;
  }
  // The request gets the panel as a weak pointer, so this argument does not prolong the panel's
  // life.
  WCCodeRequest::send(phone->text(), WCCodeRequest::kPhoneLoginType, button, weak_from_this());
}

// The agreement comes first: an unticked panel with an empty phone field toasts only kAgreeFirst.
// The phone rule is a count of exactly 11 units, so 10 or 12 fail.
bool WCPhoneLoginView::isOK() {
  auto phone = phoneF.lock();
  auto code = codeF.lock();
  if (!agreed()) {
    toast(kAgreeFirst);
    return false;
  }
  if (!phone || inputLength(phone->text()) != 11) {
    toast(kCheckPhone);
    return false;
  }
  if (!code || code->text().empty()) {
    toast(kEnterCode);
    return false;
  }
  return true;
}

void WCPhoneLoginView::loginBtnClick() {
  CORV_ASSERT_MAIN_THREAD();
  endEditing(true);
  if (!isOK()) return;
  // Both locks are dereferenced untested because isOK() returns true only after locking the same
  // fields; keep that check directly ahead.
  if (loginBlock) loginBlock(phoneF.lock()->text(), codeF.lock()->text());
}

}  // namespace channel
