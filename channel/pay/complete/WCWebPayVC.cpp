/*
 * Shows a pay page in a web view and tells its opener once when the player is done with it.
 * viewDidLoad starts watching for the application becoming active, adds the web view and calls
 * loadUrl, which puts the indicator on top and loads the request built by payRequest. The
 * notification and the back tap both end in cancelBtnClick, where reported_ lets the first one
 * through. The navigation callbacks allow every step, write log lines and stop the indicator.
 */
#include "channel/pay/complete/WCWebPayVC.h"

#include "channel/core/VorlixLog.h"
#include "channel/core/net/WCApi.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Process.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"

namespace channel {

namespace {
constexpr const char* kDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
}  // namespace

WCWebPayVC::WCWebPayVC() = default;

// webView() hands out shared ownership, so the web view can outlive the page; its delegate is
// cleared so that it no longer refers to this object.
WCWebPayVC::~WCWebPayVC() {
  stopObserving();
  if (webView_) webView_->setNavigationDelegate({});
  vorlixLog("WCWebPayVC", "web销毁了");
}

std::shared_ptr<platform::WebView> WCWebPayVC::webView() {
  if (webView_) return webView_;
  // Loading the view runs viewDidLoad, which makes the web view itself.
  const platform::Rect bounds = view()->bounds();
  // Tested again because view() may just have re-entered this method through viewDidLoad. Without
  // the test a second web view would replace the one already added and loading.
  if (!webView_) {
    webView_ = std::make_shared<platform::WebView>(bounds);
    webView_->setAccessibilityIdentifier("WCWebPayVC.webView");
    webView_->setBackgroundColor(platform::Color::white());
    webView_->setNavigationDelegate(std::shared_ptr<platform::WebNavigationDelegate>(
        shared_from_this(), static_cast<platform::WebNavigationDelegate*>(this)));
  }
  return webView_;
}

std::shared_ptr<platform::ActivityIndicatorView> WCWebPayVC::avi() {
  if (!avi_) {
    const platform::Rect screen = platform::Screen::mainScreen().bounds();
    avi_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorViewStyle::WhiteLarge);
    // On a 375 × 667 screen this gives x 137.5 and y 253.5, so the indicator is centred across and
    // its middle lies 30 above the screen's.
    avi_->setFrame(platform::Rect{screen.size.width / 2 - 50, screen.size.height / 2 - 80, 100, 100});
    avi_->color = platform::Color::rgba(1, 0, 0);
  }
  return avi_;
}

platform::HttpRequest WCWebPayVC::payRequest() const {
  if (!isGFWXH5) return platform::HttpRequest("GET", url);
  platform::HttpRequest request("GET",
                                platform::percentEncode(url, platform::PercentEncodeSet::URLLegalKeepingEscapes));
  request.timeout = platform::seconds(kTimeoutSeconds);
  request.headers.set("Referer", WCApi::webPayReferer());
  return request;
}

void WCWebPayVC::viewDidLoad() {
  WCBaseVC::viewDidLoad();
  // Held weakly, so that the registration does not keep the page alive and its destructor can
  // still remove the observer.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  activeObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      kDidBecomeActive, [weak](const platform::Notification&) {
        if (auto self = std::static_pointer_cast<WCWebPayVC>(weak.lock())) self->cancelBtnClick();
      });
  view()->setBackgroundColor(platform::Color::white());
  view()->addSubview(webView());
  loadUrl();
}

void WCWebPayVC::loadUrl() {
  CORV_ASSERT_MAIN_THREAD();
  // Added after the web view, so the indicator is drawn over the page.
  view()->addSubview(avi());
  avi()->startAnimating();
  webView()->loadRequest(payRequest());
}

void WCWebPayVC::cancelBtnClick() {
  CORV_ASSERT_MAIN_THREAD();
  if (reported_) return;
  // Set before the callback runs, so a call that comes back here while the caller pops the page
  // returns at once.
  reported_ = true;
  stopObserving();
  if (webViewCallBack) webViewCallBack(std::static_pointer_cast<WCWebPayVC>(shared_from_this()));
}

void WCWebPayVC::popAction() { cancelBtnClick(); }

void WCWebPayVC::decidePolicyForNavigationAction(platform::WebView&, const platform::NavigationAction&,
                                                 Decision decisionHandler) {
  decisionHandler(platform::NavigationActionPolicy::Allow);
}

void WCWebPayVC::didStartProvisionalNavigation(platform::WebView&) { vorlixLog("WCWebPayVC", "开始加载"); }

void WCWebPayVC::didFinishNavigation(platform::WebView&) {
  // Tests the field instead of calling avi(), which would make an indicator just to stop it.
  if (avi_) avi_->stopAnimating();
}

void WCWebPayVC::didFailProvisionalNavigation(platform::WebView&, const platform::WebError&) {
  vorlixLog("WCWebPayVC", "加载失败");
}

void WCWebPayVC::didFailNavigation(platform::WebView&, const platform::WebError&) {
  vorlixLog("WCWebPayVC", "加载失败");
}

// Runs from cancelBtnClick and again from the destructor; the emptied token makes the second run
// do nothing. With no current process the token is dropped without touching the notification
// centre.
void WCWebPayVC::stopObserving() {
  if (!activeObserver_) return;
  if (platform::Process::currentOrNull())
    platform::NotificationCenter::defaultCenter().removeObserver(*activeObserver_);
  activeObserver_.reset();
}

}  // namespace channel
