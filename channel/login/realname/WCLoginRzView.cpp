#include "channel/login/realname/WCLoginRzView.h"

#include "channel/core/ShareVale.h"
#include "channel/core/model/LoginResult.h"
#include "channel/core/model/rzResult.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/login/api/WCLoginAPI.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Nib.h"

namespace channel {

using platform::Button;
using platform::Color;
using platform::ControlEvent::TouchUpInside;
using platform::ControlState::Normal;
using platform::Label;
using platform::LayoutAttribute;
using platform::LayoutConstraint;
using platform::Rect;
using platform::TextField;
using platform::View;

namespace {

std::shared_ptr<Button> makeButton(Rect frame, const std::string& title, const std::string& identifier) {
  auto b = std::make_shared<Button>(frame);
  b->setTitle(title, Normal);
  b->setAccessibilityIdentifier(identifier);
  return b;
}

std::shared_ptr<TextField> makeField(Rect frame, const std::string& placeholder, const std::string& identifier) {
  auto f = std::make_shared<TextField>(frame);
  f->setPlaceholder(placeholder);
  f->setAccessibilityIdentifier(identifier);
  return f;
}

// The parts both forms draw: a title, the two fields and the close and commit buttons.
// `wire` connects the buttons once the form is in a shared_ptr.
template <class Form>
std::shared_ptr<Form> drawForm(double height, std::shared_ptr<Button>& close, std::shared_ptr<Button>& commit) {
  auto form = std::make_shared<Form>();
  form->setFrame(Rect{0, 0, 300, height});
  form->setBackgroundColor(Color::white());
  auto title = std::make_shared<Label>(Rect{0, 15, 300, 24});
  title->setText("实名认证");
  form->addSubview(title);
  auto name = makeField(Rect{15, 60, 270, 40}, "真实姓名", "rzName");
  auto code = makeField(Rect{15, 110, 270, 40}, "身份证号码", "rzCode");
  form->addSubview(name);
  form->addSubview(code);
  form->nameF = name;
  form->codeF = code;
  close = makeButton(Rect{15, height - 60, 127.5, 40}, "稍后认证", "rzClose");
  UIViewExtension::setLayerBorderWidth(*close, WCRzFormBase::kCloseBorderWidth,
                                       UIColorXTExtention::fromHexValue(WCRzFormBase::kCloseBorderColor));
  commit = makeButton(Rect{157.5, height - 60, 127.5, 40}, "提交认证", "rzCommit");
  form->addSubview(close);
  form->addSubview(commit);
  form->closeBtn = close;
  std::weak_ptr<Form> weak = form;
  close->addTarget([weak](platform::Control&) { if (auto f = weak.lock()) f->doClose(); }, TouchUpInside);
  commit->addTarget([weak](platform::Control&) { if (auto f = weak.lock()) f->doCommit(); }, TouchUpInside);
  return form;
}

std::vector<std::shared_ptr<View>> loginRzNib(platform::Responder*) {
  std::shared_ptr<Button> close, commit;
  auto form = drawForm<WCLoginRzView>(310, close, commit);
  std::weak_ptr<WCLoginRzView> weak = form;
  auto rules = makeButton(Rect{15, 165, 130, 30}, "防沉迷系统详情", "rzRules");
  rules->addTarget([weak](platform::Control&) { if (auto f = weak.lock()) f->showDetail(); }, TouchUpInside);
  auto reward = makeButton(Rect{155, 165, 130, 30}, "领取实名奖励", "rzReward");
  reward->addTarget([weak](platform::Control&) { if (auto f = weak.lock()) f->doReceive(); }, TouchUpInside);
  form->addSubview(rules);
  form->addSubview(reward);
  auto left = LayoutConstraint::constraintWithItem(commit, LayoutAttribute::Left, WCLoginRzView::kCommitBesideCloseInset);
  left->setActive(true);
  form->rzBtnLeft = left;
  return {form};
}

std::vector<std::shared_ptr<View>> suRzNib(platform::Responder*) {
  std::shared_ptr<Button> close, commit;
  auto form = drawForm<WCSuRzView>(250, close, commit);
  return {form};
}

const bool kWCLoginRzViewRegistered =
    platform::Process::addStartupHook("channel.realname.nibs", [](platform::Process&) {
      platform::Nib::registerNib(WCLoginRzView::kNibName, loginRzNib);
      platform::Nib::registerNib(WCSuRzView::kNibName, suRzNib);
    });

template <class Form>
std::shared_ptr<Form> loadForm(const char* nibName) {
  auto form = std::dynamic_pointer_cast<Form>(UIViewExtension::ViewFromXib(nibName));
  if (!form) platform::log("VorlixSDK", std::string("no real-name form in nib \"") + nibName + "\"");
  return form;
}

}  // namespace

void WCRzFormBase::awakeFromNib() {
  CORV_ASSERT_MAIN_THREAD();
  (void)kWCLoginRzViewRegistered;
  auto self = std::dynamic_pointer_cast<WCRzFormBase>(shared_from_this());
  if (auto f = nameF.lock()) f->setDelegate(self);
  if (auto f = codeF.lock()) f->setDelegate(self);
}

bool WCRzFormBase::isOK() {
  CORV_ASSERT_MAIN_THREAD();
  auto name = nameF.lock();
  auto code = codeF.lock();
  if (!name || name->text().empty()) {
    CXRMessage::showMessage(std::string(kNameMissing), shared_from_this());
    return false;
  }
  if (!code || code->text().empty()) {
    CXRMessage::showMessage(std::string(kNumberMissing), shared_from_this());
    return false;
  }
  return true;
}

void WCRzFormBase::doCommit() {
  CORV_ASSERT_MAIN_THREAD();
  // A second tap while a check is out would finish the form twice and run the login on twice.
  if (checking_ || !isOK()) return;
  checking_ = true;
  std::weak_ptr<WCRzFormBase> weak = std::dynamic_pointer_cast<WCRzFormBase>(shared_from_this());
  WCLoginAPI::postRealNameToServerWithRealName(
      nameF.lock()->text(), codeF.lock()->text(),
      [weak](const rzResult& result) {
        // The status is the server's now, whether or not the form is still there to see it.
        ShareVale::sharedInstance().setIsRz(result.rzStatus);
        auto form = weak.lock();
        if (!form) return;
        form->checking_ = false;
        if (form->loginData) {
          form->loginData->isMustRZ = result.isMustRZ;
          form->loginData->lmitTime = result.lmitTime;
          form->loginData->rzStatus = result.rzStatus;
        }
        if (form->rzBlock) form->rzBlock();
        form->clearFields();
        form->removeWithCover();
      },
      [weak](const std::string& message) {
        auto form = weak.lock();
        if (!form) return;
        form->checking_ = false;
        CXRMessage::showMessage(message, form);
      });
}

void WCRzFormBase::doClose() {
  CORV_ASSERT_MAIN_THREAD();
  auto keep = shared_from_this();  // the owner may let go of the form from rzBlock
  clearFields();
  if (!isShowCover && rzBlock) rzBlock();
  removeWithCover();
}

void WCRzFormBase::clearFields() {
  if (auto f = nameF.lock()) f->setText("");
  if (auto f = codeF.lock()) f->setText("");
  endEditing(true);
}

void WCRzFormBase::removeWithCover() {
  auto keep = shared_from_this();  // removing the cover may drop the last owner
  if (isShowCover && superview()) superview()->removeFromSuperview();
  removeFromSuperview();
}

bool WCRzFormBase::textFieldShouldReturn(TextField& textField) {
  CORV_ASSERT_MAIN_THREAD();
  auto name = nameF.lock();
  auto code = codeF.lock();
  if (name.get() == &textField && code) {
    code->becomeFirstResponder();
  } else {
    textField.resignFirstResponder();
  }
  return true;
}

void WCRzFormBase::touchesBegan(const platform::Touches& touches) {
  CORV_ASSERT_MAIN_THREAD();
  endEditing(true);
  View::touchesBegan(touches);
}

std::shared_ptr<WCLoginRzView> WCLoginRzView::loadFromNib() { return loadForm<WCLoginRzView>(kNibName); }

void WCLoginRzView::setLoginData(std::shared_ptr<LoginResult> data) {
  CORV_ASSERT_MAIN_THREAD();
  loginData = std::move(data);
  const bool mandatory = loginData && loginData->isMustRZ;
  if (auto b = closeBtn.lock()) b->setHidden(mandatory);
  if (auto c = rzBtnLeft.lock()) {
    c->setConstant(mandatory ? kCommitAloneInset : kCommitBesideCloseInset);
    if (auto commit = c->firstItem()) UIViewExtension::setX(*commit, c->constant());
  }
}

void WCLoginRzView::showDetail() {
  CORV_ASSERT_MAIN_THREAD();
  if (goToDetail) goToDetail();
}

void WCLoginRzView::doReceive() {
  CORV_ASSERT_MAIN_THREAD();
  auto url = ShareVale::sharedInstance().iosWapBoxUrl();
  if (!url || url->empty()) {
    platform::log("VorlixSDK", "no box-app page to open");
    return;
  }
  platform::Application::sharedApplication().openURL(*url);
}

std::shared_ptr<WCSuRzView> WCSuRzView::loadFromNib() { return loadForm<WCSuRzView>(kNibName); }

void WCSuRzView::setLoginData(std::shared_ptr<LoginResult> data) {
  CORV_ASSERT_MAIN_THREAD();
  loginData = std::move(data);
  if (auto b = closeBtn.lock()) b->setHidden(true);
}

}  // namespace channel
