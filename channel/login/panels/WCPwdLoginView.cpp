/*
 * Runs the password page: build() creates the controls and fills in the stored name, forgetPwd()
 * puts the reset form on the window's card, and loginBtnClick() passes name and password to
 * loginBlock after isOK(). The window has to set loginView before the form can open.
 */
#include "channel/login/panels/WCPwdLoginView.h"

#include "channel/core/VorlixLog.h"
#include "channel/core/ShareVale.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/login/panels/WCSuForgetView.h"
#include "platform/dispatch/MainThread.h"

namespace channel {

WCPwdLoginView::WCPwdLoginView() : WCLoginPanel(platform::Rect{0, 0, 300, 270}) {}

std::shared_ptr<WCPwdLoginView> WCPwdLoginView::make() {
  auto view = std::make_shared<WCPwdLoginView>();
  view->build();
  return view;
}

void WCPwdLoginView::build() {
  auto weak = weakSelf<WCPwdLoginView>();
  auto name = addField("请输入用户名", platform::Rect{20, 20, 260, 40}, "name");
  auto pwd = addField("请填写密码", platform::Rect{20, 70, 260, 40}, "password", true);
  nameF = name;
  pwdF = pwd;
  addButton("忘记密码", platform::Rect{200, 115, 80, 25}, "forget", [weak] {
    if (auto self = weak.lock()) self->forgetPwd();
  });
  addButton("登录", platform::Rect{20, 150, 260, 44}, "login", [weak] {
    if (auto self = weak.lock()) self->loginBtnClick();
  });
  addAgreementRow(210);
  setFieldChain({name, pwd});
  // Has to follow the assignment of nameF, since awakeFromNib() returns early without a field to
  // fill.
  awakeFromNib();
}

// A missing or empty stored name leaves the field alone; otherwise running this again replaces the
// text in it.
void WCPwdLoginView::awakeFromNib() {
  auto name = nameF.lock();
  if (!name) return;
  auto stored = ShareVale::sharedInstance().userName();
  if (stored && !stored->empty()) name->setText(*stored);
}

std::shared_ptr<WCSuForgetView> WCPwdLoginView::forgetView() {
  if (!forgetView_) {
    // If loading fails or yields another class the cast gives null, nothing is cached, and the
    // next call tries again.
    forgetView_ = std::dynamic_pointer_cast<WCSuForgetView>(UIViewExtension::ViewFromXib("WCSuForgetView"));
    if (forgetView_) forgetView_->setFrame(platform::Rect{0, 0, 300, 310});
  }
  return forgetView_;
}

void WCPwdLoginView::forgetPwd() {
  CORV_ASSERT_MAIN_THREAD();
  auto card = loginView.lock();
  auto form = forgetView();
  if (!card || !form) {
    vorlixLog("WCPwdLoginView: no card to open the forgotten-password form on");
    return;
  }
  card->addSubview(form);
}

// Name, password and agreement are checked in that order, so "abc" with the box unticked toasts
// kShortName. The password only has to be non-empty; the six-unit minimum applies to the name.
bool WCPwdLoginView::isOK() {
  auto name = nameF.lock();
  auto pwd = pwdF.lock();
  if (!name || inputLength(name->text()) < 6) {
    toast(kShortName);
    return false;
  }
  if (!pwd || pwd->text().empty()) {
    toast(kEnterPassword);
    return false;
  }
  if (!agreed()) {
    toast(kAgreeFirst);
    return false;
  }
  return true;
}

void WCPwdLoginView::loginBtnClick() {
  CORV_ASSERT_MAIN_THREAD();
  endEditing(true);
  if (!isOK()) return;
  // Relies on isOK() having just locked both fields.
  if (loginBlock) loginBlock(nameF.lock()->text(), pwdF.lock()->text());
}

}  // namespace channel
