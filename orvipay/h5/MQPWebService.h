// MQPWebService: the in-app H5 cashier: a stack of MQPWebVC pages in a navigation
// controller that slides up over the key window, ending with a result dictionary (or
// none) sent once to the delegate after the closing animation.
//
// The owner sets whiteHostList (the web hosts pages may load; empty: any host) and
// paramsStr (the return-URL prefix; empty: no page is a return page) before each
// open; both are cleared when the cashier closes, so one payment's rules never leak
// into the next. Web load
// failures and refused hosts go to `onBusinessError` (the diagnostics record).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {
class NavigationController;
class View;
}  // namespace platform

namespace orvipay {

class MQPWebServiceDelegate;
class MQPWebVC;

class MQPWebService : public std::enable_shared_from_this<MQPWebService> {
 public:
  using BusinessError = std::function<void(const std::string& error, const std::string& detail)>;

  // One payment's page and rules.
  struct OpenOptions {
    std::string method;
    std::string title;
    std::vector<std::string> hosts;  // whiteHostList
    std::string returnPrefix;        // paramsStr
    int h5mode = 0;
  };

  MQPWebService(std::string bundleName, std::string sdkVersion);
  ~MQPWebService();
  MQPWebService(const MQPWebService&) = delete;
  MQPWebService& operator=(const MQPWebService&) = delete;

  std::weak_ptr<MQPWebServiceDelegate> delegate;
  std::vector<std::string> whiteHostList;
  std::string paramsStr;
  bool shouldLoadJSBridge = true;
  BusinessError onBusinessError;

  const std::string& bundleName() const { return bundleName_; }
  const std::string& sdkVersion() const { return sdkVersion_; }

  // True when a page was opened (pushed onto the open stack, or a new stack shown in
  // the key window; with no window the player sees, nothing opens).
  // Mode 1 hides the navigation bar of a new stack; pages then use the bottom toolbar.
  bool openWithUrl(const std::string& url, int h5mode);
  bool openWithUrl(const std::string& url, const std::string& method, const std::string& title, int h5mode);
  // The router's entry: this payment's host list and return prefix replace whatever
  // was set before, then the page opens.
  bool openCashier(const std::string& url, const OpenOptions& options);
  bool isOpen() const { return naviVC_ != nullptr; }
  std::shared_ptr<platform::NavigationController> naviVC() const { return naviVC_; }
  std::shared_ptr<platform::View> maskView() const { return maskView_; }

  // Act on the top page; back on an empty stack is onServiceBack.
  void back();
  void refresh();
  void setTitle(const std::string& title);
  void setToolbarHidden(bool hidden);
  void setBackButtonHidden(bool hidden);
  void setRefreshButtonHidden(bool hidden);
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

  // Slides the stack down, then cleans up and tells the delegate. A cashier closes at
  // most once: further calls before it reopens are ignored.
  void closeWithResult(const platform::Value& result);
  // With fewer than two pages the cashier closes without a result; else pops the top.
  void onServiceBack();
  void onServiceClosed(const platform::Value& result);
  std::shared_ptr<MQPWebVC> currentWebVC() const;
  void cleanAndRecovery();
  void changeSDKUA();
  void resumeSDKUA();
  const std::string& savedUserAgent() const { return userAgent_; }

  // "bridge.js" of the bundle directory, read once per process ("" when missing).
  static const std::string& bridgeScript(const std::string& bundleName);

 private:
  std::string bundleName_;
  std::string sdkVersion_;
  std::shared_ptr<platform::NavigationController> naviVC_;
  std::shared_ptr<platform::View> maskView_;
  std::string userAgent_;
  bool statusBarHidden_ = false;
  int statusBarStyle_ = 0;
  bool closing_ = false;
};

}  // namespace orvipay
