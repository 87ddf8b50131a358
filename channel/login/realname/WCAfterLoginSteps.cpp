#include "channel/login/realname/WCAfterLoginSteps.h"

#include <functional>
#include <memory>
#include <string>

#include "channel/core/VorlixLog.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/GetNotice.h"
#include "channel/core/model/LoginResult.h"
#include "channel/login/realname/WCLoginRzView.h"
#include "channel/login/realname/WCLoginWebView.h"
#include "channel/login/realname/WCNoticeVC.h"
#include "channel/login/window/WCLoginSteps.h"
#include "channel/login/window/WCLoginVC.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextView.h"

namespace channel {

using platform::Rect;

namespace {

const Rect kStepFrame{0, 0, 300, 310};

// Runs the wrapped callback the first time only: a step that ends twice must not send
// the login on twice.
std::function<void()> once(std::function<void()> fn) {
  auto pending = std::make_shared<std::function<void()>>(std::move(fn));
  return [pending] {
    auto run = std::move(*pending);
    *pending = nullptr;
    if (run) run();
  };
}

// Shows `content` on the notice screen over `over`, as its child; `closed` runs once
// the player has closed it and it has left (at once, logged, with no notice scene).
void showNoticeContent(platform::ViewController& over, const std::string& content, std::function<void()> closed) {
  CORV_ASSERT_MAIN_THREAD();
  auto board = platform::Storyboard::storyboardWithName(WCNoticeVC::kStoryboard);
  auto notice = board ? std::dynamic_pointer_cast<WCNoticeVC>(
                            board->instantiateViewControllerWithIdentifier(WCNoticeVC::kScene))
                      : nullptr;
  if (!notice) {
    vorlixLog("no notice screen to show the notice on");
    if (closed) closed();
    return;
  }
  notice->noticeHiddenBlock = [closed = once(std::move(closed))](WCNoticeVC& shown) {
    if (auto v = shown.viewIfLoaded()) v->removeFromSuperview();
    shown.removeFromParentViewController();
    closed();
  };
  over.view()->addSubview(notice->view());
  over.addChildViewController(notice);
  if (auto text = notice->textView.lock()) text->setText(content);
}

}  // namespace

void WCAfterLoginSteps::installLoginSteps(WCLoginSteps& steps) {
  steps.realNameForm = [](WCLoginVC& window, const LoginResult& login, WCLoginSteps::Done done,
                          WCLoginSteps::Done showRules) -> std::shared_ptr<platform::View> {
    auto form = WCLoginRzView::loadFromNib();
    if (!form) return nullptr;
    // The form updates its own copy; the window must hand on the status the check left.
    auto data = std::make_shared<LoginResult>(login);
    form->setLoginData(data);
    std::weak_ptr<platform::ViewController> weak = window.weak_from_this();
    form->rzBlock = [weak, data, done = once(std::move(done))] {
      if (auto vc = std::dynamic_pointer_cast<WCLoginVC>(weak.lock())) vc->loginData = *data;
      done();
    };
    form->goToDetail = std::move(showRules);
    return form;
  };
  steps.rulesPage = [](const std::string& title, const std::string& url) -> std::shared_ptr<platform::View> {
    auto page = WCLoginWebView::loadFromNib();
    if (!page) return nullptr;
    page->setFrame(kStepFrame);
    page->setName(title);
    page->setUrl(url);
    page->setIsShowMore(false);
    return page;
  };
  steps.notice = [](WCLoginVC& window, const std::string& content, WCLoginSteps::Done closed) {
    showNoticeContent(window, content, std::move(closed));
  };
}

bool WCAfterLoginSteps::noticeIsDue(const GetNotice& notice) {
  if (notice.content.empty()) return false;  // a JSON null reads as empty: nothing to show
  if (platform::parseLeadingInteger(notice.status) == 1) return true;
  auto seen = ShareVale::sharedInstance().noticeId();
  return !seen || *seen != notice.noticeId;
}

}  // namespace channel
