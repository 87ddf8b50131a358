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
//
// The engine switch: that is the view without an engine, the default and what unit
// tests use. A program that wants pages' own HTML and script to run sets an engine
// factory once, before it makes web views (WebView::setEngineFactory; the WebKitGTK
// one is platform/webengine's WebKitEngine::install(), which `corv run` and `corv
// demo --web-engine` call). Every view made while a factory is set gets its own
// engine; it loads, runs the page's script, hands what the page posts to the
// configuration's user content controller and tells the navigation delegate, all on
// the main thread as the main run loop pumps. The view then forwards loading,
// history moves, script and the page's URL and title to it; history() and page()
// stay empty, and the model hooks (postScriptMessage, navigateFromPage) act as the
// page would.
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

  // A real engine behind one view (see the top of this file). Its calls mirror the
  // view's own; its results come on the main thread, never before the call returns.
  class Engine {
   public:
    virtual ~Engine() = default;
    virtual void loadRequest(const HttpRequest& request) = 0;
    virtual void loadHTMLString(const std::string& html, const std::string& baseURL) = 0;
    virtual void reload() = 0;
    virtual void stopLoading() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual const std::string& URL() const = 0;
    virtual std::string title() const = 0;
    virtual bool isLoading() const = 0;
    virtual double estimatedProgress() const = 0;
    virtual void evaluateJavaScript(const std::string& script, EvaluationCompletion completion) = 0;
    virtual void terminateContentProcess() = 0;
    virtual void setSize(Size) {}
  };
  // Makes the engine of a view under construction (its frame and configuration are
  // set); null leaves that view without one.
  using EngineFactory = std::function<std::unique_ptr<Engine>(WebView& view)>;
  // Process-wide, main thread; an empty factory goes back to page models.
  static void setEngineFactory(EngineFactory factory);
  static bool hasEngineFactory();

  explicit WebView(Rect frame = {}, WebViewConfiguration configuration = {});
  ~WebView() override;
  Engine* engine() const { return engine_.get(); }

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
  bool canGoBack() const { return engine_ ? engine_->canGoBack() : index_ > 0; }
  bool canGoForward() const {
    return engine_ ? engine_->canGoForward() : index_ + 1 < static_cast<long>(history_.size());
  }
  void goBack();
  void goForward();
  const std::vector<HistoryItem>& history() const { return history_; }

  // The committed page's URL (empty before the first commit).
  const std::string& URL() const { return engine_ ? engine_->URL() : url_; }
  std::string title() const;
  bool isLoading() const { return engine_ ? engine_->isLoading() : loading_; }
  double estimatedProgress() const { return engine_ ? engine_->estimatedProgress() : progress_; }
  std::shared_ptr<WebPage> page() const { return page_; }

  // Script. The completion runs on the main queue with the page's answer; a script
  // that throws gives a "WKErrorDomain" error 4.
  void evaluateJavaScript(const std::string& script, EvaluationCompletion completion = {});
  // The answer as text at once ("" for undefined and for errors), as the older web view gives it.
  // An engine answers only the agent at once: the script runs, its answer is "".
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
  std::unique_ptr<Engine> engine_;
};

}  // namespace platform
