// WCSuWebVC: the channel SDK's in-SDK web page: the user center's tasks and customer-
// service tabs, the login window's agreement pages and the pages the user center's
// lists open. Set name, url and the two switches before the view loads. Back walks the
// page's history first; then the page pops itself, or (isShowSuperVc false) closes the
// screen that presents it and shows the helper button again. A link to a "vorlix://rw"
// address opens the box app instead of loading. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebNavigation.h"
#include "platform/ui/WebView.h"

namespace channel {

class WCSuWebVC : public platform::ViewController, public platform::WebNavigationDelegate {
 public:
  static constexpr const char* kBoxHandOver = "vorlix://rw";
  // The storyboard whose scene "WCSuWebVC" makes the page.
  static constexpr const char* kStoryboard = "WCSuTabBarVC";

  // The page from its storyboard scene (a plain one where the storyboard has none),
  // named and pointed at `url`; `isShowSuperVc` as the opener wants back to behave.
  static std::shared_ptr<WCSuWebVC> page(const std::string& name, const std::string& url, bool isShowSuperVc);

  std::shared_ptr<platform::WebView> webView() const { return webView_.lock(); }
  std::shared_ptr<platform::Button> backBtn();
  std::shared_ptr<platform::Button> moreBtn();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& url() const { return url_; }
  void setUrl(std::string url) { url_ = std::move(url); }
  bool isShowSuperVc() const { return isShowSuperVc_; }
  void setIsShowSuperVc(bool show) { isShowSuperVc_ = show; }
  bool isShowMore() const { return isShowMore_; }
  void setIsShowMore(bool show) { isShowMore_ = show; }

  void loadView() override;
  void viewDidLoad() override;
  void goBack();
  void goToSafari();

  void decidePolicyForNavigationAction(platform::WebView&, const platform::NavigationAction& action,
                                       Decision decisionHandler) override;
  void didStartProvisionalNavigation(platform::WebView&) override;
  void didFailProvisionalNavigation(platform::WebView&, const platform::WebError&) override;
  void didFailNavigation(platform::WebView&, const platform::WebError&) override;

 private:
  std::weak_ptr<platform::WebView> webView_;
  std::shared_ptr<platform::Button> backBtn_, moreBtn_;
  std::string name_, url_;
  bool isShowSuperVc_ = false;
  bool isShowMore_ = false;
};

}  // namespace channel
