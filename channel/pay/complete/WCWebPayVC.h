// WCWebPayVC: the in-app page of a Wx H5 payment (or any pay page), pushed onto
// the pay or top-up screen's navigation controller. Set url, isGFWXH5 and
// webViewCallBack before the view loads. A Wx H5 page is requested escaped, by GET,
// with a 60 s time-out and "Referer" = the channel's H5-pay domain followed by "://"
// (WCApi::webPayReferer); any other page by a plain request. Every navigation is
// allowed. The page reports back (webViewCallBack with the page) when the application
// becomes active again (the player returns from the payment app) or when the player
// taps back, once: the caller pops it then, and a second return or tap while it goes
// away must not pop the screen beneath it. It does not autorotate and prefers portrait.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "channel/core/ui/WCBaseVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/WebNavigation.h"

namespace platform {
class ActivityIndicatorView;
class WebView;
}  // namespace platform

namespace channel {

class WCWebPayVC : public WCBaseVC, public platform::WebNavigationDelegate {
 public:
  static constexpr const char* kWxTitle = "微信支付";
  static constexpr double kTimeoutSeconds = 60;

  using CallBack = std::function<void(const std::shared_ptr<WCWebPayVC>& page)>;

  WCWebPayVC();
  ~WCWebPayVC() override;

  std::string url;
  bool isGFWXH5 = false;
  CallBack webViewCallBack;

  // Made on first use: the web view fills the view and is white; the indicator is
  // 100 × 100, red, a little above the screen's centre.
  std::shared_ptr<platform::WebView> webView();
  std::shared_ptr<platform::ActivityIndicatorView> avi();
  // The request loadUrl makes of url.
  platform::HttpRequest payRequest() const;

  void viewDidLoad() override;
  void loadUrl();
  void cancelBtnClick();
  void popAction() override;
  bool hasReportedBack() const { return reported_; }

  bool shouldAutorotate() const override { return false; }
  platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return platform::InterfaceOrientation::Portrait;
  }

  void decidePolicyForNavigationAction(platform::WebView&, const platform::NavigationAction&,
                                       Decision decisionHandler) override;
  void didStartProvisionalNavigation(platform::WebView&) override;
  void didFinishNavigation(platform::WebView&) override;
  void didFailProvisionalNavigation(platform::WebView&, const platform::WebError&) override;
  void didFailNavigation(platform::WebView&, const platform::WebError&) override;

 private:
  void stopObserving();

  std::shared_ptr<platform::WebView> webView_;
  std::shared_ptr<platform::ActivityIndicatorView> avi_;
  std::optional<platform::NotificationCenter::Token> activeObserver_;
  bool reported_ = false;
};

}  // namespace channel
