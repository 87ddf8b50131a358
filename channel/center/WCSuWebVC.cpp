/*
 * Puts one web view under a navigation bar and routes taps and link decisions for it. page() fills
 * the fields, loadView() builds the views, and viewDidLoad() then reads the fields once for the
 * title, the first request and the right button, so setting them later changes none of these.
 * goBack() and goToSafari() read their fields at the tap instead. The start and the failures of a
 * load are logged and nothing more.
 */
#include "channel/center/WCSuWebVC.h"

#include "channel/core/VorlixLog.h"
#include "channel/center/CXRHelperBtn.h"
#include "channel/core/ShareVale.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

namespace channel {

namespace {

// Its scene in the user center's storyboard, where every caller takes the page from.
const bool kWCSuWebVCScene = platform::Process::addStartupHook("WCSuWebVC.scene", [](platform::Process&) {
  // The factory makes a new page on each call, so two openings share no fields.
  platform::Storyboard::registerScene(WCSuWebVC::kStoryboard, "WCSuWebVC", [] { return std::make_shared<WCSuWebVC>(); });
});

std::shared_ptr<platform::Button> barButton(const char* image, const char* label) {
  auto button = std::make_shared<platform::Button>(platform::Rect{{0, 0}, {25, 25}});
  button->setImage(UIImageWCColor::sdkImageNamed(image), platform::ControlState::Normal);
  button->setAccessibilityLabel(label);
  return button;
}

}  // namespace

std::shared_ptr<WCSuWebVC> WCSuWebVC::page(const std::string& name, const std::string& url, bool isShowSuperVc) {
  auto board = platform::Storyboard::storyboardWithName(kStoryboard);
  auto page = board ? std::dynamic_pointer_cast<WCSuWebVC>(board->instantiateViewControllerWithIdentifier("WCSuWebVC"))
                    : nullptr;
  // A missing storyboard and a scene of another type both leave a null pointer here, so the caller
  // gets a page in either case. isShowMore_ stays false; an opener that wants the right button
  // sets it before the view loads.
  if (!page) page = std::make_shared<WCSuWebVC>();
  page->setName(name);
  page->setUrl(url);
  page->setIsShowSuperVc(isShowSuperVc);
  return page;
}

std::shared_ptr<platform::Button> WCSuWebVC::backBtn() {
  if (!backBtn_) {
    backBtn_ = barButton("WC_nav_back.png", "返回");
    // The page owns the button and the button keeps this handler, so a shared pointer in it would
    // keep the page alive for good. weak_from_this() needs a page that a shared_ptr already owns.
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    backBtn_->addTarget(
        [weak](platform::Control&) {
          if (auto self = std::static_pointer_cast<WCSuWebVC>(weak.lock())) self->goBack();
        },
        platform::ControlEvent::TouchUpInside);
  }
  return backBtn_;
}

std::shared_ptr<platform::Button> WCSuWebVC::moreBtn() {
  if (!moreBtn_) {
    moreBtn_ = barButton("wc_tab_webMore.png", "更多");
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    moreBtn_->addTarget(
        [weak](platform::Control&) {
          if (auto self = std::static_pointer_cast<WCSuWebVC>(weak.lock())) self->goToSafari();
        },
        platform::ControlEvent::TouchUpInside);
  }
  return moreBtn_;
}

void WCSuWebVC::loadView() {
  (void)kWCSuWebVCScene;
  auto root = std::make_shared<platform::View>(platform::Screen::mainScreen().bounds());
  auto web = std::make_shared<platform::WebView>(root->bounds());
  web->setAccessibilityIdentifier("WCSuWebVC.webView");
  root->addSubview(web);
  setView(root);
  // The member is weak: the root view holds the web view, and the local pointer keeps it alive
  // until then. webView() is therefore null before loading, and its users check for that.
  webView_ = web;
}

void WCSuWebVC::viewDidLoad() {
  navigationItem().setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(backBtn()));
  navigationItem().setTitle(name_);
  if (auto web = webView()) {
    // This pointer shares the page's own ownership count and merely points at its delegate base,
    // so no second owner arises. It is set before loadRequest() so that the first navigation is
    // put to the delegate too.
    web->setNavigationDelegate(std::shared_ptr<platform::WebNavigationDelegate>(shared_from_this(), this));
    web->loadRequest(platform::HttpRequest("GET", url_));
  }
  if (isShowMore_) navigationItem().setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(moreBtn()));
}

void WCSuWebVC::goBack() {
  auto web = webView();
  if (web && web->canGoBack()) {
    web->goBack();
    return;
  }
  auto navigation = navigationController();
  if (!navigation) {
    vorlixLog("WCSuWebVC", "no navigation controller to leave the page through");
    return;
  }
  if (isShowSuperVc_) {
    navigation->popViewControllerAnimated(true);
    return;
  }
  // The helper button is asked for in the callback given to the dismissal, not ahead of it. The
  // pop above leaves the button alone.
  navigation->dismissViewControllerAnimated(true, [] { CXRHelperBtn::showUnlessSwitchedOff(); });
}

void WCSuWebVC::goToSafari() { platform::Application::sharedApplication().openURL(url_); }

void WCSuWebVC::decidePolicyForNavigationAction(platform::WebView&, const platform::NavigationAction& action,
                                                Decision decisionHandler) {
  if (action.request.url.find(kBoxHandOver) != std::string::npos) {
    platform::Application::sharedApplication().openURL(ShareVale::sharedInstance().iosWapBoxUrl().value_or(""));
    decisionHandler(platform::NavigationActionPolicy::Cancel);
    return;
  }
  decisionHandler(platform::NavigationActionPolicy::Allow);
}

void WCSuWebVC::didStartProvisionalNavigation(platform::WebView&) { vorlixLog("WCSuWebVC", "开始加载"); }

void WCSuWebVC::didFailProvisionalNavigation(platform::WebView&, const platform::WebError&) {
  vorlixLog("WCSuWebVC", "加载失败");
}

void WCSuWebVC::didFailNavigation(platform::WebView&, const platform::WebError&) { vorlixLog("WCSuWebVC", "加载失败"); }

}  // namespace channel
