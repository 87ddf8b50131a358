// What a web view tells its navigation delegate: the navigation it is about to make
// (and the delegate's allow / cancel decision, which may come later), the start,
// commit, finish and failure of a load. Every call comes on the main thread; the
// defaults allow everything and do nothing else.
#pragma once

#include <functional>
#include <string>

#include "platform/net/HttpRequest.h"

namespace platform {

class WebView;

// Raw values as the system's.
enum class NavigationType { LinkActivated = 0, FormSubmitted = 1, BackForward = 2, Reload = 3, FormResubmitted = 4,
                            Other = -1 };
enum class NavigationActionPolicy { Cancel = 0, Allow = 1 };

struct NavigationAction {
  HttpRequest request;
  NavigationType navigationType = NavigationType::Other;
  bool targetsMainFrame = true;
};

struct NavigationResponse {
  std::string url;
  int statusCode = 200;
  std::string mimeType = "text/html";
  bool forMainFrame = true;
};

// An error as the web view reports it: "NSURLErrorDomain" codes for loading
// (-999 cancelled, -1001 timed out, -1002 unsupported URL, -1003 cannot find host,
// -1004 cannot connect, ...), "WebKitErrorDomain" 102 for a load the response policy
// cancelled, "WKErrorDomain" 4 for a script that threw.
struct WebError {
  std::string domain;
  int code = 0;
  std::string description;
  std::string failingURL;
};

class WebNavigationDelegate {
 public:
  using Decision = std::function<void(NavigationActionPolicy)>;
  virtual ~WebNavigationDelegate() = default;
  virtual void decidePolicyForNavigationAction(WebView&, const NavigationAction&, Decision decisionHandler) {
    decisionHandler(NavigationActionPolicy::Allow);
  }
  virtual void decidePolicyForNavigationResponse(WebView&, const NavigationResponse&, Decision decisionHandler) {
    decisionHandler(NavigationActionPolicy::Allow);
  }
  virtual void didStartProvisionalNavigation(WebView&) {}
  virtual void didCommitNavigation(WebView&) {}
  virtual void didFinishNavigation(WebView&) {}
  virtual void didFailProvisionalNavigation(WebView&, const WebError&) {}
  virtual void didFailNavigation(WebView&, const WebError&) {}
  virtual void webViewWebContentProcessDidTerminate(WebView&) {}
};

}  // namespace platform
