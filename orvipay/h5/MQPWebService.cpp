/*
 * Shows cashier web pages in a navigation stack that slides up over the key window, and takes it
 * all down again when the payment ends. The first page builds the mask, the stack and the status
 * bar change; later pages are pushed onto the same stack. Closing goes from closeWithResult
 * through the slide-out to onServiceClosed, which cleans up and then tells the delegate. While
 * pages are open, the registered user agent carries an SDK mark, added before a page is made and
 * cut off in the clean-up.
 */
#include "orvipay/h5/MQPWebService.h"
#include "platform/dispatch/MainThread.h"

#include <map>
#include <mutex>

#include "orvipay/h5/MQPWebServiceDelegate.h"
#include "orvipay/h5/MQPWebVC.h"
#include "orvipay/tools/MMPTools.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace orvipay {

using platform::Value;

namespace {

constexpr const char* kMQPWebServiceTag = "MQPWebService";
constexpr std::string_view kUaMark = "VuvazuZOD(";
const platform::Duration kSlide = platform::seconds(0.2);

// The bridge scripts this process has read, by bundle directory.
struct BridgeScripts {
  std::mutex mutex;
  std::map<std::string, std::string> byBundle;
};

void registerUserAgent(const std::string& agent) {
  // Registered defaults are only a fallback: a UserAgent value set explicitly in the user defaults
  // takes precedence.
  platform::Dictionary defaults;
  defaults["UserAgent"] = Value(agent);
  platform::UserDefaults::standardUserDefaults().registerDefaults(defaults);
}

}  // namespace

MQPWebService::MQPWebService(std::string bundleName, std::string sdkVersion)
    : bundleName_(std::move(bundleName)), sdkVersion_(std::move(sdkVersion)) {}

MQPWebService::~MQPWebService() {
  // Covers a service dropped while still on screen. One that shows nothing leaves the user agent
  // alone.
  if (naviVC_ || maskView_) cleanAndRecovery();
}

// Reads each bundle's script once per process. A failed read is stored as an empty string and not
// tried again. The returned reference outlives the lock because map entries do not move and none
// is erased here.
const std::string& MQPWebService::bridgeScript(const std::string& bundleName) {
  auto& scripts = platform::Process::current().singleton<BridgeScripts>();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  auto it = scripts.byBundle.find(bundleName);
  if (it != scripts.byBundle.end()) return it->second;
  auto path = platform::Bundle::mainBundle().bundlePath() / bundleName / "bridge.js";
  platform::Result<platform::Bytes> text = platform::readWholeFile(path);
  // Without its bridge the cashier page still loads; it only cannot call back.
  if (!text) platform::log(kMQPWebServiceTag, "no cashier bridge: " + text.error().description);
  return scripts.byBundle.emplace(bundleName, text ? platform::toString(*text) : std::string()).first->second;
}

bool MQPWebService::openCashier(const std::string& url, const OpenOptions& options) {
  CORV_ASSERT_MAIN_THREAD();
  // Both hold for one showing: cleanAndRecovery() clears them when the stack goes. The openWithUrl
  // overloads leave them untouched.
  whiteHostList = options.hosts;
  paramsStr = options.returnPrefix;
  return openWithUrl(url, options.method, options.title, options.h5mode);
}

bool MQPWebService::openWithUrl(const std::string& url, int h5mode) { return openWithUrl(url, "", "", h5mode); }

bool MQPWebService::openWithUrl(const std::string& url, const std::string& method, const std::string& title,
                                int h5mode) {
  CORV_ASSERT_MAIN_THREAD();
  if (url.empty()) return false;
  // A first page needs a window the player sees; without one the cashier does not
  // open (its caller then ends the payment), rather than standing open in no window.
  std::shared_ptr<platform::Window> window;
  if (!naviVC_) {
    window = MMPTools::keyWindow();
    if (!window) {
      platform::log(kMQPWebServiceTag, "no window to show the cashier in: " + url);
      return false;
    }
  }
  // Done before the page and its web view exist, and taken back if the page does not open.
  changeSDKUA();
  auto page = std::make_shared<MQPWebVC>(weak_from_this());
  if (!page->openWithUrl(url, method, title, h5mode)) {
    resumeSDKUA();
    return false;
  }
  // A stack is already up, so the mask, status bar and slide-in below belong to the first page
  // only; window is null on this path.
  if (naviVC_) {
    naviVC_->pushViewController(page, true);
    return true;
  }
  platform::Rect frame = window->frame();
  closing_ = false;
  if (!maskView_) maskView_ = std::make_shared<platform::View>(frame);
  if (!maskView_->superview()) window->addSubview(maskView_);
  naviVC_ = std::make_shared<platform::NavigationController>(page);
  naviVC_->navigationBar().backgroundImage =
      MMPTools::imageWithColor(platform::Color::white().withAlpha(0.96), platform::Size{1, 1});
  auto stackView = naviVC_->view();
  // Starts one full height below its place: for a 568-point window at y = 0 it slides from 568 to
  // 0.
  stackView->setFrame({{frame.origin.x, frame.origin.y + frame.size.height}, frame.size});
  window->addSubview(stackView);
  platform::Animator::current().animate(kSlide, {}, 0, [stackView, frame] { stackView->setFrame(frame); }, {});

  auto& app = platform::Application::sharedApplication();
  // The style is saved and changed only when the bar is visible; the clean-up tests the same flag
  // before restoring it.
  statusBarHidden_ = app.isStatusBarHidden();
  if (!statusBarHidden_) {
    statusBarStyle_ = app.statusBarStyle();
    app.setStatusBarStyle(0);
  }
  if (h5mode == 1) naviVC_->setNavigationBarHidden(true, false);
  return true;
}

std::shared_ptr<MQPWebVC> MQPWebService::currentWebVC() const {
  if (!naviVC_ || naviVC_->viewControllers().empty()) return nullptr;
  // Gives null when the top controller is not an MQPWebVC, so the forwarding calls below then do
  // nothing.
  return std::dynamic_pointer_cast<MQPWebVC>(naviVC_->viewControllers().back());
}

void MQPWebService::back() {
  CORV_ASSERT_MAIN_THREAD();
  // The page gets the first say on going back; only without one does the service step back by
  // itself.
  if (auto page = currentWebVC())
    page->back();
  else
    onServiceBack();
}

void MQPWebService::refresh() {
  CORV_ASSERT_MAIN_THREAD();
  if (auto page = currentWebVC()) page->refresh();
}

void MQPWebService::setTitle(const std::string& title) {
  CORV_ASSERT_MAIN_THREAD();
  if (auto page = currentWebVC()) page->setTitle(title);
}

void MQPWebService::setToolbarHidden(bool hidden) {
  CORV_ASSERT_MAIN_THREAD();
  if (auto page = currentWebVC()) hidden ? page->hideToolbar() : page->showToolbar();
}

void MQPWebService::setBackButtonHidden(bool hidden) {
  CORV_ASSERT_MAIN_THREAD();
  if (auto page = currentWebVC()) page->showBackButton(!hidden);
}

void MQPWebService::setRefreshButtonHidden(bool hidden) {
  CORV_ASSERT_MAIN_THREAD();
  if (auto page = currentWebVC()) page->showRefreshButton(!hidden);
}

std::string MQPWebService::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  if (auto page = currentWebVC(); page && page->webView())
    return page->webView()->stringByEvaluatingJavaScriptFromString(script);
  // With no page open the script runs in a throwaway web view, so questions that need no page,
  // such as the user agent, still get an answer.
  platform::WebView fresh;
  return fresh.stringByEvaluatingJavaScriptFromString(script);
}

void MQPWebService::onServiceBack() {
  // With two pages the top one is popped; with one left, the next step back closes the cashier
  // with an empty result.
  if (!naviVC_ || naviVC_->viewControllers().size() < 2) {
    closeWithResult(Value());
    return;
  }
  naviVC_->popViewControllerAnimated(true);
}

void MQPWebService::closeWithResult(const Value& result) {
  CORV_ASSERT_MAIN_THREAD();
  // During the 0.2 s slide-out a second close is ignored, so the first result is the one
  // delivered, and only once.
  if (!naviVC_ || closing_) return;
  closing_ = true;
  auto stackView = naviVC_->view();
  platform::Rect frame = stackView->frame();
  std::weak_ptr<MQPWebService> weak = weak_from_this();
  platform::Animator::current().animate(
      kSlide, {}, 0,
      [stackView, frame] {
        stackView->setFrame({{frame.origin.x, frame.origin.y + frame.size.height}, frame.size});
      },
      [weak, result](bool) {
        // If the service goes before the slide ends, its destructor cleans up and the delegate
        // hears nothing.
        if (auto self = weak.lock()) self->onServiceClosed(result);
      });
}

void MQPWebService::onServiceClosed(const Value& result) {
  // The delegate may release the last owner of this service, so it is held until the call returns.
  // Cleaning up first lets the delegate open a new cashier straight away.
  auto keep = shared_from_this();
  cleanAndRecovery();
  if (auto d = delegate.lock()) d->webServiceCloseWithParams(*this, result);
}

// Also called from the destructor, so it must not use shared_from_this(). Each part is checked on
// its own, which makes a repeated call harmless.
void MQPWebService::cleanAndRecovery() {
  if (naviVC_) {
    if (!statusBarHidden_) platform::Application::sharedApplication().setStatusBarStyle(statusBarStyle_);
    if (auto v = naviVC_->viewIfLoaded()) v->removeFromSuperview();
    naviVC_.reset();
    whiteHostList.clear();
    paramsStr.clear();
  }
  if (maskView_) {
    maskView_->removeFromSuperview();
    maskView_.reset();
  }
  closing_ = false;
  resumeSDKUA();
}

void MQPWebService::changeSDKUA() {
  // A fresh web view reports the user agent currently in force, whether or not an earlier call has
  // marked it.
  platform::WebView fresh;
  userAgent_ = fresh.stringByEvaluatingJavaScriptFromString("navigator.userAgent");
  // Already marked, as when a second page is pushed: no second mark is added, and resumeSDKUA()
  // can still cut the mark out of the stored string.
  if (userAgent_.empty() || userAgent_.find(kUaMark) != std::string::npos) return;
  const auto& bundle = platform::Bundle::mainBundle();
  std::string version = bundle.objectForInfoDictionaryKey("CFBundleShortVersionString").stringValue();
  // The build version stands in when the bundle has no short version. The mark then reads
  // "VuvazuZOD(bundle id/version/SDK version)", after one space.
  if (version.empty()) version = bundle.objectForInfoDictionaryKey("CFBundleVersion").stringValue();
  registerUserAgent(userAgent_ + " VuvazuZOD(" + bundle.bundleIdentifier().value_or("") + "/" + version + "/" +
                    sdkVersion_ + ")");
}

void MQPWebService::resumeSDKUA() {
  if (userAgent_.empty()) return;
  std::string agent = userAgent_;
  // Cuts the mark and the space before it: in "Agent VuvazuZOD(..." the mark is at 6, so the first
  // 5 characters remain. A mark at 0 has no space before it and leaves an empty string.
  if (auto at = agent.find(kUaMark); at != std::string::npos) agent = agent.substr(0, at > 0 ? at - 1 : 0);
  registerUserAgent(agent);
}

}  // namespace orvipay
