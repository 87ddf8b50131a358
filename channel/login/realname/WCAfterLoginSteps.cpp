#include "channel/login/realname/WCAfterLoginSteps.h"

#include "channel/core/ShareVale.h"
#include "channel/core/model/GetNotice.h"
#include "channel/core/model/LoginResult.h"
#include "channel/core/net/WCApi.h"
#include "channel/login/api/WCLoginAPI.h"
#include "channel/login/realname/WCLoginRzView.h"
#include "channel/login/realname/WCLoginWebView.h"
#include "channel/login/realname/WCNoticeVC.h"
#include "channel/login/window/WCLoginSteps.h"
#include "channel/login/window/WCLoginVC.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextView.h"

namespace channel {

using platform::Rect;

namespace {

const Rect kStepFrame{0, 0, 300, 310};

// Runs the wrapped callback the first time only.
std::function<void()> once(std::function<void()> fn) {
  auto pending = std::make_shared<std::function<void()>>(std::move(fn));
  return [pending] {
    auto run = std::move(*pending);
    *pending = nullptr;
    if (run) run();
  };
}


}  // namespace

void WCAfterLoginSteps::showNoticeContent(platform::ViewController& over, const std::string& content,
                                          std::function<void()> closed) {
  CORV_ASSERT_MAIN_THREAD();
  auto board = platform::Storyboard::storyboardWithName(WCNoticeVC::kStoryboard);
  auto notice = board ? std::dynamic_pointer_cast<WCNoticeVC>(
                            board->instantiateViewControllerWithIdentifier(WCNoticeVC::kScene))
                      : nullptr;
  if (!notice) {
    platform::log("VorlixSDK", "no notice screen to show the notice on");
    if (closed) closed();
    return;
  }
  notice->noticeHiddenBlock = [closed = std::move(closed)](WCNoticeVC& shown) {
    if (auto v = shown.viewIfLoaded()) v->removeFromSuperview();
    shown.removeFromParentViewController();
    if (closed) closed();
  };
  over.view()->addSubview(notice->view());
  over.addChildViewController(notice);
  if (auto text = notice->textView.lock()) text->setText(content);
}

void WCAfterLoginSteps::installLoginSteps(WCLoginSteps& steps) {
  steps.realNameForm = [](WCLoginVC& window, const LoginResult& login, WCLoginSteps::Done done,
                          WCLoginSteps::Done showRules) -> std::shared_ptr<platform::View> {
    auto form = WCLoginRzView::loadFromNib();
    if (!form) return nullptr;
    // The form updates its own copy; the window must hand on the status the check left.
    auto data = std::make_shared<LoginResult>(login);
    form->setLoginData(data);
    std::weak_ptr<platform::ViewController> weak = window.weak_from_this();
    form->rzBlock = [weak, data, done = std::move(done)] {
      if (auto vc = std::dynamic_pointer_cast<WCLoginVC>(weak.lock())) vc->loginData = *data;
      if (done) done();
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

WCAfterLoginSteps::~WCAfterLoginSteps() {
  if (rzView_) rzView_->goToDetail = nullptr;
}

std::shared_ptr<WCLoginRzView> WCAfterLoginSteps::rzView() {
  CORV_ASSERT_MAIN_THREAD();
  if (!rzView_) {
    rzView_ = WCLoginRzView::loadFromNib();
    if (rzView_) {
      rzView_->setFrame(kStepFrame);
      rzView_->goToDetail = [this] { goToDetailWebVc(); };
    }
  }
  return rzView_;
}

std::shared_ptr<WCLoginWebView> WCAfterLoginSteps::webView() {
  CORV_ASSERT_MAIN_THREAD();
  if (!webView_) {
    webView_ = WCLoginWebView::loadFromNib();
    if (webView_) webView_->setFrame(kStepFrame);
  }
  return webView_;
}

void WCAfterLoginSteps::showRealNameIfAsked(const std::shared_ptr<platform::View>& loginView,
                                            std::shared_ptr<LoginResult> loginData, std::function<void()> done) {
  CORV_ASSERT_MAIN_THREAD();
  auto next = once(std::move(done));
  if (!loginData || platform::parseLeadingInteger(loginData->rz) != 1) return next();
  auto form = rzView();
  if (!form || !loginView) {
    platform::log("VorlixSDK", "the real-name form cannot be shown; the login goes on without it");
    return next();
  }
  form->setLoginData(std::move(loginData));
  form->rzBlock = next;
  loginView->addSubview(form);
}

void WCAfterLoginSteps::goToDetailWebVc() {
  CORV_ASSERT_MAIN_THREAD();
  auto page = webView();
  auto form = rzView_;
  if (!page || !form) return;
  page->setName(kRulesTitle);
  page->setUrl(WCApi::sdkApiBase() + kRulesPage);
  page->setIsShowMore(false);
  form->addSubview(page);
}

void WCAfterLoginSteps::ShowOrHideNotice(const std::shared_ptr<platform::ViewController>& loginVC,
                                         std::function<void()> replied, std::function<void()> done) {
  CORV_ASSERT_MAIN_THREAD();
  std::weak_ptr<platform::ViewController> weak = loginVC;
  auto next = once(std::move(done));
  WCLoginAPI::GetNoticeWithSuccess(
      [weak, replied, next](const GetNotice& reply) {
        auto vc = weak.lock();
        if (!vc) return;
        if (replied) replied();
        if (!noticeIsDue(reply)) return next();
        ShareVale::sharedInstance().setNoticeId(reply.noticeId);
        showNoticeContent(*vc, reply.content, next);
      },
      [weak, replied, next](const std::string&, const std::string&) {
        if (!weak.lock()) return;
        if (replied) replied();
        next();
      });
}

}  // namespace channel
