/*
 * Builds the page in code and registers it as a nib, then shows whatever address setUrl is given.
 * Each setter stores its value and passes it on to the matching control, reached through a weak
 * pointer, so the stored values hold even if a control is gone. awakeFromNib makes the page the
 * web view's navigation delegate; this belongs before setUrl, which starts loading at once.
 */
#include "channel/login/realname/WCLoginWebView.h"

#include "channel/core/VorlixLog.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "channel/core/util/NSStringURLEncode.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/WebView.h"

namespace channel {

using platform::Button;
using platform::Rect;

namespace {

// The parts fill the 300 by 310 card exactly: 44 + 212 + 44 across the title bar, and 44 + 266
// down to the end of the web view.
std::vector<std::shared_ptr<platform::View>> webNib(platform::Responder*) {
  auto page = std::make_shared<WCLoginWebView>();
  page->setFrame(Rect{0, 0, 300, 310});
  page->setBackgroundColor(platform::Color::white());
  std::weak_ptr<WCLoginWebView> weak = page;
  auto back = std::make_shared<Button>(Rect{0, 0, 44, 44});
  back->setTitle("返回", platform::ControlState::Normal);
  back->setAccessibilityIdentifier("webBack");
  back->addTarget([weak](platform::Control&) { if (auto p = weak.lock()) p->goBack(); },
                  platform::ControlEvent::TouchUpInside);
  auto title = std::make_shared<platform::Label>(Rect{44, 0, 212, 44});
  auto more = std::make_shared<Button>(Rect{256, 0, 44, 44});
  more->setTitle("更多", platform::ControlState::Normal);
  more->setAccessibilityIdentifier("webMore");
  more->addTarget([weak](platform::Control&) { if (auto p = weak.lock()) p->doMoreBtnClick(); },
                  platform::ControlEvent::TouchUpInside);
  auto web = std::make_shared<platform::WebView>(Rect{0, 44, 300, 266});
  web->setOpaque(false);
  // Adding the controls gives them an owner. The outlets set below are weak, so without this step
  // they would be empty once the factory returns.
  for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{back, title, more, web})
    page->addSubview(v);
  page->webView = web;
  page->moreBtn = more;
  page->titleL = title;
  return {page};
}

[[maybe_unused]] const bool kWCLoginWebViewNib = registerNibMadeBy(WCLoginWebView::kNibName, webNib);

}  // namespace

// Takes the last object of the nib; an empty nib or an object of another type gives null, which
// callers must check.
std::shared_ptr<WCLoginWebView> WCLoginWebView::loadFromNib() {
  auto objects = platform::Nib::loadNibNamed(kNibName);
  auto page = objects.empty() ? nullptr : std::dynamic_pointer_cast<WCLoginWebView>(objects.back());
  if (!page) vorlixLog("no web page view in nib \"WCLoginWebView\"");
  return page;
}

void WCLoginWebView::awakeFromNib() {
  CORV_ASSERT_MAIN_THREAD();
  (void)kWCLoginWebViewNib;
  // The cast goes to the full class because the delegate interface is a separate base, which a
  // plain view pointer does not convert to.
  if (auto web = webView.lock())
    web->setNavigationDelegate(std::dynamic_pointer_cast<WCLoginWebView>(shared_from_this()));
}

void WCLoginWebView::setUrl(std::string url) {
  CORV_ASSERT_MAIN_THREAD();
  url_ = std::move(url);
  // Reads url_, not the parameter, which was moved from on the line before.
  if (auto web = webView.lock()) web->loadRequest(platform::HttpRequest("GET", url_));
}

void WCLoginWebView::setName(std::string name) {
  CORV_ASSERT_MAIN_THREAD();
  name_ = std::move(name);
  if (auto t = titleL.lock()) t->setText(name_);
}

// The button is hidden rather than removed, so it can be shown again later. The flag starts as
// true, in step with a button that is built visible.
void WCLoginWebView::setIsShowMore(bool show) {
  CORV_ASSERT_MAIN_THREAD();
  isShowMore_ = show;
  if (auto b = moreBtn.lock()) b->setHidden(!show);
}

// Takes the page off the card, whatever was browsed in it; it does not step back through the web
// view's history.
void WCLoginWebView::goBack() {
  CORV_ASSERT_MAIN_THREAD();
  removeFromSuperview();
}

void WCLoginWebView::doMoreBtnClick() {
  CORV_ASSERT_MAIN_THREAD();
  if (!NSStringURLEncode::isURL(url_)) return;
  platform::Application::sharedApplication().openURL(url_);
}

// Answers before returning, so no navigation is left waiting for a decision.
void WCLoginWebView::decidePolicyForNavigationAction(platform::WebView&, const platform::NavigationAction&,
                                                     Decision decisionHandler) {
  decisionHandler(platform::NavigationActionPolicy::Allow);
}

void WCLoginWebView::didStartProvisionalNavigation(platform::WebView&) { vorlixLog(kStartLog); }

// Reports a load that failed before its content began to arrive; didFailNavigation covers a
// failure after that.
void WCLoginWebView::didFailProvisionalNavigation(platform::WebView&, const platform::WebError&) {
  vorlixLog(kFailLog);
}

void WCLoginWebView::didFailNavigation(platform::WebView&, const platform::WebError&) { vorlixLog(kFailLog); }

}  // namespace channel
