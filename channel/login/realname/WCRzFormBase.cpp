/*
 * Holds what the real-name forms share: drawing the common controls, checking the input, posting
 * it and taking the form away. doCommit sends one check at a time, guarded by checking_, and a
 * success updates the login, runs rzBlock, then clears and removes the form. doClose raises
 * closings_ so that a late failure can be told from one that belongs to the form on screen. A form
 * must be owned by a shared pointer, since its handlers and replies hold it weakly.
 */
#include "channel/login/realname/WCRzFormBase.h"

#include "channel/core/VorlixLog.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/LoginResult.h"
#include "channel/core/model/rzResult.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/login/api/WCLoginAPI.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Button;
using platform::Color;
using platform::Label;
using platform::Rect;
using platform::TextField;
using platform::View;
using platform::ControlEvent::TouchUpInside;
using platform::ControlState::Normal;

namespace {

std::shared_ptr<TextField> makeRzField(Rect frame, const std::string& placeholder, const std::string& identifier) {
  auto f = std::make_shared<TextField>(frame);
  f->setPlaceholder(placeholder);
  f->setAccessibilityIdentifier(identifier);
  return f;
}

}  // namespace

std::shared_ptr<Button> WCRzFormBase::makeFormButton(Rect frame, const std::string& title,
                                                     const std::string& identifier) {
  auto b = std::make_shared<Button>(frame);
  b->setTitle(title, Normal);
  b->setAccessibilityIdentifier(identifier);
  return b;
}

// Hands both buttons back so that a derived form can lay them out further; the commit button is
// put in no outlet here, so the reference is the caller's way to it. The buttons hang from the
// bottom edge: a height of 310 puts them at y 250, 20 above the end.
void WCRzFormBase::drawCommonParts(const std::shared_ptr<WCRzFormBase>& form, double height,
                                   std::shared_ptr<Button>& close, std::shared_ptr<Button>& commit) {
  form->setFrame(Rect{0, 0, 300, height});
  form->setBackgroundColor(Color::white());
  auto title = std::make_shared<Label>(Rect{0, 15, 300, 24});
  title->setText("实名认证");
  form->addSubview(title);
  auto name = makeRzField(Rect{15, 60, 270, 40}, "真实姓名", "rzName");
  auto code = makeRzField(Rect{15, 110, 270, 40}, "身份证号码", "rzCode");
  form->addSubview(name);
  form->addSubview(code);
  form->nameF = name;
  form->codeF = code;
  // The close button ends at 142.5 and the commit button runs from 157.5 to 285, which leaves 15
  // between them and at both sides.
  close = makeFormButton(Rect{15, height - 60, 127.5, 40}, "稍后认证", "rzClose");
  UIViewExtension::setLayerBorderWidth(*close, WCRzFormBase::kCloseBorderWidth,
                                       UIColorXTExtention::fromHexValue(WCRzFormBase::kCloseBorderColor));
  commit = makeFormButton(Rect{157.5, height - 60, 127.5, 40}, "提交认证", "rzCommit");
  form->addSubview(close);
  form->addSubview(commit);
  form->closeBtn = close;
  std::weak_ptr<WCRzFormBase> weak = form;
  close->addTarget(
      [weak](platform::Control&) {
        if (auto f = weak.lock()) f->doClose();
      },
      TouchUpInside);
  commit->addTarget(
      [weak](platform::Control&) {
        if (auto f = weak.lock()) f->doCommit();
      },
      TouchUpInside);
}

std::shared_ptr<View> WCRzFormBase::viewFromNib(const char* nibName) { return UIViewExtension::ViewFromXib(nibName); }

void WCRzFormBase::logNoForm(const char* nibName) {
  vorlixLog(std::string("no real-name form in nib \"") + nibName + "\"");
}

// Makes the form the delegate of both fields, which is what brings the Return key to
// textFieldShouldReturn.
void WCRzFormBase::awakeFromNib() {
  CORV_ASSERT_MAIN_THREAD();
  auto self = std::dynamic_pointer_cast<WCRzFormBase>(shared_from_this());
  if (auto f = nameF.lock()) f->setDelegate(self);
  if (auto f = codeF.lock()) f->setDelegate(self);
}

// The name is checked first, so with both fields empty just the name's message shows. A true
// result also means both fields still exist, and doCommit relies on that when it locks them
// unchecked.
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
  // Set before the request goes out, and cleared by a reply to the same showing or by doClose.
  checking_ = true;
  std::weak_ptr<WCRzFormBase> weak = std::dynamic_pointer_cast<WCRzFormBase>(shared_from_this());
  // A form kept by its owner may be closed and shown again while the check is out: the
  // showing that asked is gone, and the one on screen takes its own commits.
  const std::uint64_t showing = closings_;
  WCLoginAPI::postRealNameToServerWithRealName(
      nameF.lock()->text(), codeF.lock()->text(),
      [weak, showing](const rzResult& result) {
        // The status is the server's now, whether or not the form is still there to see it.
        ShareVale::sharedInstance().setIsRz(result.rzStatus);
        auto form = weak.lock();
        if (!form) return;
        // A reply to an older showing must leave the guard alone. Say a commit goes out at count
        // 0, the form is closed (1) and a second commit goes out: clearing the guard on the first
        // reply would let a third one through while the second is still pending.
        if (form->closings_ == showing) form->checking_ = false;
        // The login is updated before rzBlock runs, because the block may read it: the one set in
        // WCAfterLoginSteps copies this object into the window.
        if (form->loginData) {
          form->loginData->isMustRZ = result.isMustRZ;
          form->loginData->lmitTime = result.lmitTime;
          form->loginData->rzStatus = result.rzStatus;
        }
        if (form->rzBlock) form->rzBlock();
        form->clearFields();
        form->removeWithCover();
      },
      [weak, showing](const std::string& message) {
        auto form = weak.lock();
        // A failure from an earlier showing is dropped, so it neither puts its message over the
        // form now on screen nor opens that form's guard.
        if (!form || form->closings_ != showing) return;
        // The fields keep their text after a failure, so the player can correct it and commit
        // again.
        form->checking_ = false;
        CXRMessage::showMessage(message, form);
      });
}

void WCRzFormBase::doClose() {
  CORV_ASSERT_MAIN_THREAD();
  auto keep = shared_from_this();  // the owner may let go of the form from rzBlock
  // Raising the count makes a pending failure stale, and clearing the guard lets the next showing
  // commit without waiting for the old request.
  ++closings_;
  checking_ = false;
  clearFields();
  // A form on a cover closes without running the block. Otherwise the block runs now and again if
  // a pending check succeeds later, so it must bear a second call; WCAfterLoginSteps wraps its
  // done callback in once() for that.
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
  // With isShowCover set, the form's direct superview is taken to be the cover and leaves first. A
  // form that is not on screen has no superview, hence the check.
  if (isShowCover && superview()) superview()->removeFromSuperview();
  removeFromSuperview();
}

// Return in the name field moves the focus to the number field; in the number field, or when that
// field is gone, it puts the keyboard away.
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

// A touch on the form outside its fields ends editing, and is then passed on so that the view's
// own handling still happens.
void WCRzFormBase::touchesBegan(const platform::Touches& touches) {
  CORV_ASSERT_MAIN_THREAD();
  endEditing(true);
  View::touchesBegan(touches);
}

}  // namespace channel
