// MQPWebVC: one page of the H5 cashier. It decides every navigation of its web view
// (host list, return pages, the "orvipayjsbridge" commands, special schemes, wallet
// links), injects the bridge script after each load, and turns the page's back,
// refresh, title and exit requests into native actions. Page input that does not fit
// (undecodable values, malformed calls, wrongly typed fields) is ignored. Main
// thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebNavigation.h"

namespace platform {
class WebView;
}  // namespace platform

namespace orvipay {

class APayH5WapViewToolbar;
class MQPWebProgress;
class MQPWebService;

class MQPWebVC : public platform::ViewController,
                 public platform::WebNavigationDelegate,
                 public platform::ScrollViewDelegate {
 public:
  explicit MQPWebVC(std::weak_ptr<MQPWebService> service);
  ~MQPWebVC() override;

  bool openWithUrl(const std::string& url, const std::string& method, const std::string& title, int h5mode);
  void back();
  void refresh();
  void setTitle(std::string title) override;
  void showBackButton(bool show);
  void showRefreshButton(bool show);
  void showToolbar();
  void hideToolbar();
  // The navigation bar's left item.
  void doClickNaviLeftAction();
  void onExitWithResult(const platform::Value& resultText);
  void pushWnd(const platform::Value& data);
  void loadJSBridge();

  // The navigation rules; true lets the load go on.
  bool shouldStartLoad(const std::string& url);
  bool onH5PayHandler(const std::string& url);
  void onJSBridgeHandler(const std::string& url);
  void onCallNativeFunc(const std::string& query);
  void onAction(const platform::Value& data);
  void onH5PayWithError(const platform::WebError& error);
  void onWebErr(const std::string& error, const std::string& log);

  // Page input parsers. None (never a half-made value) when nothing fits.
  static platform::Value resultDicWithQuery(std::string_view query);
  static platform::Value dictionaryFromString(std::string_view query);
  static std::optional<std::string> subStrInStr(std::string_view text, std::string_view from, std::string_view to);
  // The cashier result a page's exit carries (Base64 of a JSON object whose "name"
  // holds "loc:setResult" commands); none when it carries none.
  static platform::Value exitResult(const platform::Value& resultText);

  std::shared_ptr<platform::WebView> webView() const { return webView_; }
  std::shared_ptr<APayH5WapViewToolbar> toolbar() const { return toolbar_; }
  std::shared_ptr<MQPWebProgress> progress() const { return progress_; }
  const std::optional<platform::HttpRequest>& urlReqest() const { return urlReqest_; }
  bool isEnding() const { return isEnding_; }

  // WebNavigationDelegate
  void decidePolicyForNavigationAction(platform::WebView&, const platform::NavigationAction&, Decision) override;
  void didStartProvisionalNavigation(platform::WebView&) override;
  void didFinishNavigation(platform::WebView&) override;
  void didFailProvisionalNavigation(platform::WebView&, const platform::WebError&) override;
  void didFailNavigation(platform::WebView&, const platform::WebError&) override;
  // ScrollViewDelegate
  void scrollViewDidEndDecelerating(platform::ScrollView&) override;

 private:
  std::shared_ptr<MQPWebService> service() const { return service_.lock(); }
  bool navigationBarHidden() const;
  void layoutPage();
  void observeOrientation();

  std::weak_ptr<MQPWebService> service_;
  std::shared_ptr<platform::WebView> webView_;
  std::shared_ptr<APayH5WapViewToolbar> toolbar_;
  std::shared_ptr<MQPWebProgress> progress_;
  std::optional<std::uint64_t> orientationObserver_;
  std::optional<platform::HttpRequest> urlReqest_;
  std::shared_ptr<platform::BarButtonItem> backItem_;
  std::shared_ptr<platform::BarButtonItem> refreshItem_;
  bool isEnding_ = false;
};

}  // namespace orvipay
