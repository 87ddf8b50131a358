/*
 * Registers a factory that builds the login card's real-name form in code: WCRzFormBase draws the
 * shared parts, and the rules and reward buttons are added here. The factory also leaves a
 * constraint on the commit button's left edge in rzBtnLeft, which setLoginData later uses to
 * switch between the layouts with and without a close button. Call setLoginData on a loaded form,
 * since it works on those parts.
 */
#include "channel/login/realname/WCLoginRzView.h"

#include "channel/core/VorlixLog.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/LoginResult.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutConstraint.h"

namespace channel {

using platform::Button;
using platform::LayoutAttribute;
using platform::LayoutConstraint;
using platform::Rect;
using platform::View;
using platform::ControlEvent::TouchUpInside;

namespace {

std::vector<std::shared_ptr<View>> loginRzNib(platform::Responder*) {
  std::shared_ptr<Button> close, commit;
  auto form = std::make_shared<WCLoginRzView>();
  WCRzFormBase::drawCommonParts(form, 310, close, commit);
  std::weak_ptr<WCLoginRzView> weak = form;
  auto rules = WCRzFormBase::makeFormButton(Rect{15, 165, 130, 30}, "防沉迷系统详情", "rzRules");
  rules->addTarget([weak](platform::Control&) { if (auto f = weak.lock()) f->showDetail(); }, TouchUpInside);
  auto reward = WCRzFormBase::makeFormButton(Rect{155, 165, 130, 30}, "领取实名奖励", "rzReward");
  reward->addTarget([weak](platform::Control&) { if (auto f = weak.lock()) f->doReceive(); }, TouchUpInside);
  form->addSubview(rules);
  form->addSubview(reward);
  // Starts at 157.5, the x that drawCommonParts gave the commit button, so the form opens in the
  // layout with both buttons.
  auto left = LayoutConstraint::constraintWithItem(commit, LayoutAttribute::Left, WCLoginRzView::kCommitBesideCloseInset);
  left->setActive(true);
  form->rzBtnLeft = left;
  return {form};
}

[[maybe_unused]] const bool kWCLoginRzViewNib = registerNibMadeBy(WCLoginRzView::kNibName, loginRzNib);

}  // namespace

std::shared_ptr<WCLoginRzView> WCLoginRzView::loadFromNib() {
  (void)kWCLoginRzViewNib;
  return loadForm<WCLoginRzView>(kNibName);
}

// Keeps the caller's object, not a copy: WCRzFormBase::doCommit writes the check's result into it,
// and the caller reads it there. A null login counts as not mandatory.
void WCLoginRzView::setLoginData(std::shared_ptr<LoginResult> data) {
  CORV_ASSERT_MAIN_THREAD();
  loginData = std::move(data);
  const bool mandatory = loginData && loginData->isMustRZ;
  if (auto b = closeBtn.lock()) b->setHidden(mandatory);
  if (auto c = rzBtnLeft.lock()) {
    c->setConstant(mandatory ? kCommitAloneInset : kCommitBesideCloseInset);
    // The frame is moved by the same constant, so frame and constraint agree: x becomes 15 when
    // the check is mandatory, where the hidden close button stands.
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
    vorlixLog("no box-app page to open");
    return;
  }
  platform::Application::sharedApplication().openURL(*url);
}

}  // namespace channel
