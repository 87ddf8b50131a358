/*
 * Shows an alert with numbered buttons and reports one answer to a delegate. A button tap, a
 * dismissal by code and the app resigning active all end in finish, which records the answer,
 * takes the views down and drops the process's reference. Answering is final: the controllers are
 * released, so the same object cannot be shown again. The delegate call is posted to the main
 * queue and therefore runs after finish has returned, when the cover has already left the window.
 */
#include "orvipay/views/APayAlertView.h"
#include "platform/dispatch/MainThread.h"

#include <algorithm>

#include "orvipay/tools/MMPTools.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace orvipay {

namespace {

constexpr const char* kAPayAlertViewTag = "APayAlertView";

// The dialogs on screen, kept until they are answered.
struct ShownAPayAlerts {
  std::vector<std::shared_ptr<APayAlertView>> alerts;
};

ShownAPayAlerts& shownAlerts() { return platform::Process::current().singleton<ShownAPayAlerts>(); }

}  // namespace

APayAlertView::APayAlertView() : APayAlertView("", "", {}, "", {}) {}

APayAlertView::APayAlertView(std::string title, std::string message, std::weak_ptr<APayAlertViewDelegate> delegate,
                             const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : delegate(std::move(delegate)),
      alertContrller_(platform::AlertController::alertControllerWithTitle(std::move(title), std::move(message),
                                                                          platform::AlertControllerStyle::Alert)),
      alive_(std::make_shared<APayAlertView*>(this)) {
  auto& center = platform::NotificationCenter::defaultCenter();
  resignObservation_ = platform::NotificationObservation(
      center, center.addObserver("UIApplicationWillResignActiveNotification",
                                 [this](const platform::Notification& n) { applicationEnterBackground(n); }));
  // Added before the others so that a cancel title gets index 0. With an empty cancel title the
  // first of the other buttons gets 0 and the cancel index stays -1.
  actionWithTitle(cancelButtonTitle, platform::AlertActionStyle::Cancel);
  for (const auto& other : otherButtonTitles) actionWithTitle(other, platform::AlertActionStyle::Default);
}

APayAlertView::~APayAlertView() {
  // The alert controller is handed out by alertContrller() and may outlive this object, so its
  // button handlers must find alive_ gone and do nothing. The observation goes next because its
  // handler holds a bare this.
  alive_.reset();
  resignObservation_.reset();
  takeDown();
}

std::int64_t APayAlertView::actionWithTitle(const std::string& title, platform::AlertActionStyle style) {
  if (title.empty() || !alertContrller_) return -1;
  // The handler captures this copy, not the member, which moves on with each button. Titles
  // "Cancel", "A", "B" get 0, 1 and 2, and totalIndex_ ends at 3.
  std::int64_t index = totalIndex_;
  std::weak_ptr<APayAlertView*> weak = alive_;
  alertContrller_->addAction(
      platform::AlertAction::actionWithTitle(title, style, [weak, index](platform::AlertAction&) {
        if (auto self = weak.lock()) (*self)->alertView(index);
      }));
  // A later Cancel button replaces an earlier one here, and this is the index reported when the
  // app resigns active.
  if (style == platform::AlertActionStyle::Cancel) cancelButtonIndex_ = index;
  ++totalIndex_;
  return index;
}

void APayAlertView::show() {
  CORV_ASSERT_MAIN_THREAD();
  // A null controller means takeDown has run, so the dialog was answered; a presenting controller
  // means it is still up.
  if (!alertContrller_ || alertContrller_->presentingViewController()) {
    platform::log(kAPayAlertViewTag, "the dialog is on screen or has been answered; not shown again");
    return;
  }
  auto window = MMPTools::keyWindow();
  if (!window) {
    platform::log(kAPayAlertViewTag, "no key window to show the dialog on");
    return;
  }
  if (!bottomContrller_) {
    bottomContrller_ = std::make_shared<platform::ViewController>();
    bottomContrller_->view()->setBackgroundColor(platform::Color::clear());
  }
  auto cover = bottomContrller_->view();
  if (!cover->superview()) {
    cover->setFrame(window->bounds());
    window->addSubview(cover);
  }
  bottomContrller_->presentViewController(alertContrller_, true);
  // This reference keeps the dialog alive after the caller drops its own. finish removes it.
  if (auto self = weak_from_this().lock()) {
    auto& shown = shownAlerts().alerts;
    if (std::find(shown.begin(), shown.end(), self) == shown.end()) shown.push_back(std::move(self));
  }
}

void APayAlertView::alertView(std::int64_t clickedButtonAtIndex) { finish(clickedButtonAtIndex); }

// The alert controller form always closes without animation; the flag served the
// older alert form, which the platform does not need.
void APayAlertView::dismissWithClickedButtonIndex(std::int64_t index, bool) { finish(index); }

void APayAlertView::applicationEnterBackground(const platform::Notification&) {
  // Held weakly so that the posted work does not prolong the dialog's life. If a button is
  // answered before the work runs, the late cancel changes nothing, since answer ignores it and
  // takeDown finds no controllers.
  std::weak_ptr<APayAlertView> weak = weak_from_this();
  platform::mainQueue()->async([weak] {
    if (auto self = weak.lock()) self->dismissWithClickedButtonIndex(self->cancelButtonIndex(), false);
  });
}

void APayAlertView::answer(std::int64_t index) {
  resignObservation_.reset();
  // The first index wins. If button 1 is tapped while a cancel with index 0 is still queued, the
  // delegate hears 1 and the 0 is dropped.
  if (answered_) return;
  answered_ = true;
  auto self = weak_from_this().lock();
  if (!self) {
    platform::log(kAPayAlertViewTag, "a dialog not held by a shared_ptr cannot tell its delegate");
    return;
  }
  if (delegate.expired()) return;
  // The strong self keeps the dialog and its context alive for the delegate after finish has
  // dropped the process's reference. The delegate is locked again inside because it may go away
  // before the block runs.
  platform::mainQueue()->async([self, index] {
    if (auto d = self->delegate.lock()) d->alertView(*self, index);
  });
}

void APayAlertView::finish(std::int64_t index) {
  CORV_ASSERT_MAIN_THREAD();
  // The process may hold the last reference: keep this object alive to the end.
  auto self = weak_from_this().lock();
  answer(index);
  takeDown();
  // Without a shared_ptr owner, show never put the dialog in the list, so there is nothing to
  // remove.
  if (!self) return;
  auto& shown = shownAlerts().alerts;
  shown.erase(std::remove(shown.begin(), shown.end(), self), shown.end());
}

void APayAlertView::takeDown() {
  if (alertContrller_) {
    if (alertContrller_->presentingViewController() && !alertContrller_->isBeingDismissed())
      alertContrller_->dismissViewControllerAnimated(false);
    // A dismissal refused mid-transition would leave the alert's view behind.
    if (auto view = alertContrller_->viewIfLoaded(); view && view->superview() && !alertContrller_->isBeingDismissed())
      view->removeFromSuperview();
  }
  if (bottomContrller_) {
    // viewIfLoaded avoids creating a view merely to remove it.
    if (auto view = bottomContrller_->viewIfLoaded()) view->removeFromSuperview();
  }
  // Null controllers are the mark of a finished dialog: show and actionWithTitle both refuse once
  // they see it, and a second takeDown skips its work.
  bottomContrller_.reset();
  alertContrller_.reset();
}

}  // namespace orvipay
