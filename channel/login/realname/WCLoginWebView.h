// WCLoginWebView: a web page inside the login card, with a title bar, a back button that
// takes the page away and an optional "more" button that opens the page outside the app
// (only a valid URL). Every navigation is allowed; loads and failures are only logged.
// From the SDK nib of its class name (registered here). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "platform/ui/WebNavigation.h"

namespace platform {
class Button;
class Label;
class WebView;
}  // namespace platform

namespace channel {

class WCLoginWebView : public platform::View, public platform::WebNavigationDelegate {
 public:
  static constexpr const char* kNibName = "WCLoginWebView";
  static constexpr const char* kStartLog = "开始加载";
  static constexpr const char* kFailLog = "加载失败";

  static std::shared_ptr<WCLoginWebView> loadFromNib();

  std::weak_ptr<platform::WebView> webView;
  std::weak_ptr<platform::Button> moreBtn;
  std::weak_ptr<platform::Label> titleL;

  const std::string& url() const { return url_; }
  void setUrl(std::string url);
  const std::string& name() const { return name_; }
  void setName(std::string name);
  bool isShowMore() const { return isShowMore_; }
  void setIsShowMore(bool show);

  void goBack();
  void doMoreBtnClick();

  void awakeFromNib() override;
  void decidePolicyForNavigationAction(platform::WebView&, const platform::NavigationAction&,
                                       Decision decisionHandler) override;
  void didStartProvisionalNavigation(platform::WebView&) override;
  void didFailProvisionalNavigation(platform::WebView&, const platform::WebError&) override;
  void didFailNavigation(platform::WebView&, const platform::WebError&) override;

 private:
  std::string url_;
  std::string name_;
  bool isShowMore_ = true;
};

}  // namespace channel
