/*
 * Runs the registration page: build() creates the controls, awakeFromNib() asks the server for a
 * suggested name, and doLoginBtnClick() passes name and password to loginBlock after isOK(). The
 * suggestion arrives asynchronously and shares the name field with the player's typing, so the
 * field's text at tap time decides what is registered.
 */
#include "channel/login/panels/WCRandomLoginView.h"

#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Button.h"

namespace channel {

WCRandomLoginView::WCRandomLoginView() : WCLoginPanel(platform::Rect{0, 0, 300, 270}) {}

std::shared_ptr<WCRandomLoginView> WCRandomLoginView::make() {
  auto view = std::make_shared<WCRandomLoginView>();
  view->build();
  return view;
}

void WCRandomLoginView::build() {
  auto weak = weakSelf<WCRandomLoginView>();
  auto name = addField("请输入用户名", platform::Rect{20, 20, 260, 40}, "registerName");
  auto pwd = addField("请设置密码", platform::Rect{20, 70, 220, 40}, "registerPassword", true);
  nameF = name;
  pwdF = pwd;
  eyeBtn = addButton("显示", platform::Rect{245, 70, 35, 40}, "eye", [weak] {
    if (auto self = weak.lock()) self->showOrHidePwd();
  });
  addButton("注册并登录", platform::Rect{20, 150, 260, 44}, "register", [weak] {
    if (auto self = weak.lock()) self->doLoginBtnClick();
  });
  addAgreementRow(210);
  setFieldChain({name, pwd});
}

// The request starts here and not in build(), which only lays out the page.
void WCRandomLoginView::awakeFromNib() { loadSuggestedName(); }

void WCRandomLoginView::loadSuggestedName() {
  auto weak = weakSelf<WCRandomLoginView>();
  platform::Value parameters = platform::Value::dictionary();
  // Without an app id the key is left out and the request still goes.
  if (auto appID = ShareVale::sharedInstance().appID()) parameters.set("z", *appID);
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kOneRegister, parameters,
      [weak](const platform::Value& reply) {
        auto self = weak.lock();
        // The panel may be gone when the reply comes, hence the weak lock. A refused reply, like a
        // transport error, is dropped without a toast, and the player can still type a name.
        if (!self || !WCReplyEnvelope::codedSucceeded(reply)) return;
        auto suggested = WCReplyEnvelope::text(reply, "b");
        // A name the player typed while the suggestion was on its way is theirs: the
        // page registers the name it shows, and typing on goes on from it.
        if (auto name = self->nameF.lock(); name && suggested && name->text().empty()) name->setText(*suggested);
      },
      [](const platform::HttpError&) {});
}

void WCRandomLoginView::showOrHidePwd() {
  CORV_ASSERT_MAIN_THREAD();
  auto eye = eyeBtn.lock();
  auto pwd = pwdF.lock();
  if (!eye || !pwd) return;
  // Selected means the password is visible. The flip comes first and the field then takes the
  // opposite of the new state: from unselected, the eye becomes selected and secure entry turns
  // off.
  eye->setSelected(!eye->isSelected());
  pwd->setSecureTextEntry(!eye->isSelected());
}

// Agreement, name and password are checked in that order, and the first failure is the only toast.
// Both texts need at least six units: "abcde" fails, "abcdef" passes.
bool WCRandomLoginView::isOK() {
  auto name = nameF.lock();
  auto pwd = pwdF.lock();
  if (!agreed()) {
    toast(kAgreeFirst);
    return false;
  }
  if (!name || inputLength(name->text()) < 6) {
    toast(kShortName);
    return false;
  }
  if (!pwd || inputLength(pwd->text()) < 6) {
    toast(kShortPassword);
    return false;
  }
  return true;
}

void WCRandomLoginView::doLoginBtnClick() {
  CORV_ASSERT_MAIN_THREAD();
  endEditing(true);
  if (!isOK()) return;
  // The unguarded locks depend on the isOK() call just above, which fails if either field is gone.
  if (loginBlock) loginBlock(nameF.lock()->text(), pwdF.lock()->text());
}

}  // namespace channel
