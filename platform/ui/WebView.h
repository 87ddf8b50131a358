// WebView: a view that shows a web page. Loading asks the navigation delegate first
// (the decision may come later); an allowed load starts, finds its content through
// WebPages, asks about the response, commits, enters the back-forward history and
// finishes, telling the delegate at each step; a load that finds no content fails
// provisionally. Every step runs on the main queue after the call that started it,
// so nothing reaches the delegate before load returns. A newer navigation or
// stopLoading drops an older one.
//
// The page is a model (WebPage): evaluateJavaScript is recorded and answered by it;
// what the page's script does (posting a script message, following a link, the
// content process ending) is done through postScriptMessage, navigateFromPage and
// terminateContentProcess. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UserContentController.h"
#include "platform/ui/View.h"
#include "platform/ui/WebNavigation.h"

namespace platform {

class WebPage;
struct ScriptResult;
struct WebContent;

class WebView : public View {
 public:
  struct HistoryItem {
    HttpRequest request;
    std::string title;
    std::optional<std::string> html;  // a page loaded from a string comes back from it
  };
  using EvaluationCompletion = std::function<void(const Value& result, const std::optional<WebError>& error)>;

  explicit WebView(Rect frame = {}, WebViewConfiguration configuration = {});

  const WebViewConfiguration& configuration() const { return configuration_; }
  void setNavigationDelegate(std::weak_ptr<WebNavigationDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<WebNavigationDelegate> navigationDelegate() const { return delegate_.lock(); }
  std::shared_ptr<ScrollView> scrollView() const { return scrollView_; }
  std::string customUserAgent;
  // The agent pages see: the custom one, else the "UserAgent" user default, else the
  // system browser's for this device; script reads it as navigator.userAgent.
  std::string userAgent() const;

  void loadRequest(HttpRequest request);
  void loadHTMLString(std::string html, std::string baseURL);
  void reload();
  void stopLoading();
  bool canGoBack() const { return index_ > 0; }
  bool canGoForward() const { return index_ + 1 < static_cast<long>(history_.size()); }
  void goBack();
  void goForward();
  const std::vector<HistoryItem>& history() const { return history_; }

  // The committed page's URL (empty before the first commit).
  const std::string& URL() const { return url_; }
  std::string title() const;
  bool isLoading() const { return loading_; }
  double estimatedProgress() const { return progress_; }
  std::shared_ptr<WebPage> page() const { return page_; }

  // Script. The completion runs on the main queue with the page's answer; a script
  // that throws gives a "WKErrorDomain" error 4.
  void evaluateJavaScript(const std::string& script, EvaluationCompletion completion = {});
  // The answer as text at once ("" for undefined and for errors), as the older web view gives it.
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
  const std::vector<std::string>& evaluatedScripts() const { return evaluated_; }

  // What the page does. A message for a name without a handler is dropped.
  void postScriptMessage(const std::string& name, Value body);
  void navigateFromPage(const std::string& url, NavigationType type = NavigationType::LinkActivated);
  void terminateContentProcess();

  void layoutSubviews() override;
  void describeState(std::vector<std::string>& words) const override;

 private:
  // historyIndex: where a back-forward load lands; -1 for a new entry, -2 for a reload.
  void navigate(HttpRequest request, NavigationType type, std::optional<std::string> html, long historyIndex);
  void startLoad(std::uint64_t id, HttpRequest request, std::optional<std::string> html, long historyIndex);
  void received(std::uint64_t id, HttpRequest request, WebContent content, std::optional<std::string> html,
                long historyIndex);
  void commit(std::uint64_t id, HttpRequest request, std::shared_ptr<WebPage> page, std::optional<std::string> html,
              long historyIndex);
  std::weak_ptr<WebView> weakSelf();
  ScriptResult run(const std::string& script);

  WebViewConfiguration configuration_;
  std::weak_ptr<WebNavigationDelegate> delegate_;
  std::shared_ptr<ScrollView> scrollView_;
  std::vector<HistoryItem> history_;
  long index_ = -1;
  std::string url_;
  std::shared_ptr<WebPage> page_;
  bool loading_ = false;
  double progress_ = 0;
  std::uint64_t navigation_ = 0;
  std::vector<std::string> evaluated_;
};

}  // namespace platform
