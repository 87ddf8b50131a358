/*
 * Drives page loads, history, scripts and script messages for a web view. When an engine factory
 * is set, the view hands loads and scripts to its engine; otherwise a load runs through navigate,
 * the action policy, startLoad, WebPages, received, the response policy and commit. The counter
 * navigation_ ties these steps together: starting, stopping or terminating raises it, and a step
 * holding an older id gives up. History changes only in commit, so a refused or failed load leaves
 * it as it was.
 */
#include "platform/ui/WebView.h"

#include <algorithm>

#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/WebPage.h"

namespace platform {

namespace {

// Runs a delegate's decision once, however often (or late) the delegate calls it.
WebNavigationDelegate::Decision once(std::function<void(NavigationActionPolicy)> fn) {
  // The flag is on the heap because std::function copies its target: all copies of one decision
  // must share it. It is set before fn runs, so a nested call is ignored too.
  auto called = std::make_shared<bool>(false);
  return [called, fn = std::move(fn)](NavigationActionPolicy policy) {
    if (*called) return;
    *called = true;
    fn(policy);
  };
}

WebView::EngineFactory& engineFactory() {
  static WebView::EngineFactory factory;
  return factory;
}

}  // namespace

// The constructor reads the factory once, so a change affects only views made afterwards.
void WebView::setEngineFactory(EngineFactory factory) {
  CORV_ASSERT_MAIN_THREAD();
  engineFactory() = std::move(factory);
}

bool WebView::hasEngineFactory() { return static_cast<bool>(engineFactory()); }

WebView::WebView(Rect frame, WebViewConfiguration configuration) : View(frame), configuration_(std::move(configuration)) {
  // postScriptMessage uses this pointer without a null test, so a missing controller is filled in
  // here.
  if (!configuration_.userContentController)
    configuration_.userContentController = std::make_shared<UserContentController>();
  scrollView_ = std::make_shared<ScrollView>(Rect{{0, 0}, frame.size});
  markAsPart(*scrollView_);
  addSubview(scrollView_);
  // The engine comes last, when the configuration and scroll view are ready for it. No shared_ptr
  // owns the view yet, so weakSelf() is still empty while the factory runs.
  if (auto& factory = engineFactory()) engine_ = factory(*this);
}

// The engine goes first: it may still look at the view while it winds down.
WebView::~WebView() { engine_.reset(); }

// Empty when no shared_ptr owns the view; the queued blocks that lock it then do nothing.
std::weak_ptr<WebView> WebView::weakSelf() {
  return std::static_pointer_cast<WebView>(weak_from_this().lock());
}

void WebView::layoutSubviews() {
  scrollView_->setFrame(bounds());
  if (engine_) engine_->setSize(bounds().size);
}

std::string WebView::title() const {
  if (engine_) return engine_->title();
  return page_ ? page_->title() : std::string();
}

void WebView::loadRequest(HttpRequest request) {
  if (engine_) return engine_->loadRequest(request);
  navigate(std::move(request), NavigationType::Other, std::nullopt, -1);
}

void WebView::loadHTMLString(std::string html, std::string baseURL) {
  CORV_ASSERT_MAIN_THREAD();
  if (engine_) return engine_->loadHTMLString(html, baseURL);
  // The base URL stands in as the request's URL, so policy calls, url_ and history show it
  // although nothing is fetched from it.
  HttpRequest request("GET", baseURL.empty() ? "about:blank" : std::move(baseURL));
  navigate(std::move(request), NavigationType::Other, std::move(html), -1);
}

void WebView::reload() {
  CORV_ASSERT_MAIN_THREAD();
  if (engine_) return engine_->reload();
  if (index_ < 0) return;
  const auto& item = history_[static_cast<std::size_t>(index_)];
  // Passing the stored html rebuilds a page that came from a string instead of fetching its base
  // URL. The -2 tells commit to leave the history position alone.
  navigate(item.request, NavigationType::Reload, item.html, -2);
}

void WebView::stopLoading() {
  CORV_ASSERT_MAIN_THREAD();
  if (engine_) return engine_->stopLoading();
  // Steps still pending find a different id and end without telling the delegate. A fetch under
  // way is not cancelled; its result is dropped on arrival.
  ++navigation_;
  loading_ = false;
}

void WebView::goBack() {
  CORV_ASSERT_MAIN_THREAD();
  if (engine_) return engine_->goBack();
  if (!canGoBack()) return;
  const auto& item = history_[static_cast<std::size_t>(index_ - 1)];
  // index_ itself moves only when the load commits, so a back step the delegate cancels leaves the
  // view where it was.
  navigate(item.request, NavigationType::BackForward, item.html, index_ - 1);
}

void WebView::goForward() {
  CORV_ASSERT_MAIN_THREAD();
  if (engine_) return engine_->goForward();
  if (!canGoForward()) return;
  const auto& item = history_[static_cast<std::size_t>(index_ + 1)];
  navigate(item.request, NavigationType::BackForward, item.html, index_ + 1);
}

void WebView::navigateFromPage(const std::string& url, NavigationType type) {
  if (engine_) return engine_->loadRequest(HttpRequest("GET", url));
  navigate(HttpRequest("GET", url), type, std::nullopt, -1);
}

// A historyIndex of 0 or more moves to that entry, -1 adds a new entry and -2 keeps the current
// one. The work is queued, so the delegate hears nothing before the caller returns. If two loads
// start in the same turn with ids 1 and 2, the first block sees 2 and returns without asking the
// delegate.
void WebView::navigate(HttpRequest request, NavigationType type, std::optional<std::string> html, long historyIndex) {
  std::uint64_t id = ++navigation_;
  auto weak = weakSelf();
  mainQueue()->async([weak, id, request, type, html, historyIndex] {
    auto self = weak.lock();
    if (!self || self->navigation_ != id) return;
    NavigationAction action{request, type, true};
    auto decide = once([weak, id, request, html, historyIndex](NavigationActionPolicy policy) {
      // The delegate may answer much later, so the view's life and the id are checked again. Any
      // answer but Allow ends the navigation here, before a start is announced.
      auto self = weak.lock();
      if (!self || self->navigation_ != id || policy != NavigationActionPolicy::Allow) return;
      self->startLoad(id, request, html, historyIndex);
    });
    if (auto d = self->navigationDelegate())
      d->decidePolicyForNavigationAction(*self, action, decide);
    else
      decide(NavigationActionPolicy::Allow);
  });
}

void WebView::startLoad(std::uint64_t id, HttpRequest request, std::optional<std::string> html, long historyIndex) {
  loading_ = true;
  progress_ = 0.1;
  if (auto d = navigationDelegate()) d->didStartProvisionalNavigation(*this);
  // The delegate may have stopped this load or started another from inside the call above.
  if (navigation_ != id) return;
  if (html) {
    WebContent content;
    content.page = std::make_shared<StaticPage>(*html);
    received(id, std::move(request), std::move(content), html, historyIndex);
    return;
  }
  auto weak = weakSelf();
  // The callback can run before load returns or after a fetch, hence the weak pointer and the
  // second id check.
  WebPages::current().load(request, [weak, id, request, historyIndex](WebContent content) {
    if (auto self = weak.lock(); self && self->navigation_ == id)
      self->received(id, request, std::move(content), std::nullopt, historyIndex);
  });
}

void WebView::received(std::uint64_t id, HttpRequest request, WebContent content, std::optional<std::string> html,
                       long historyIndex) {
  // Content with neither page nor error, as from a factory that returned null, is reported as
  // -1002.
  if (content.error || !content.page) {
    loading_ = false;
    progress_ = 0;
    WebError error = content.error.value_or(WebError{"NSURLErrorDomain", -1002, "unsupported URL", request.url});
    if (auto d = navigationDelegate()) d->didFailProvisionalNavigation(*this, error);
    return;
  }
  NavigationResponse response{request.url, content.statusCode, content.mimeType, true};
  auto weak = weakSelf();
  auto page = content.page;
  // Everything commit needs is captured by value, since the delegate may decide after received has
  // returned.
  auto decide = once([weak, id, request, page, html, historyIndex](NavigationActionPolicy policy) {
    auto self = weak.lock();
    if (!self || self->navigation_ != id) return;
    if (policy != NavigationActionPolicy::Allow) {
      self->loading_ = false;
      if (auto d = self->navigationDelegate())
        d->didFailProvisionalNavigation(*self, WebError{"WebKitErrorDomain", 102, "Frame load interrupted", request.url});
      return;
    }
    self->commit(id, request, page, html, historyIndex);
  });
  if (auto d = navigationDelegate())
    d->decidePolicyForNavigationResponse(*this, response, decide);
  else
    decide(NavigationActionPolicy::Allow);
}

void WebView::commit(std::uint64_t id, HttpRequest request, std::shared_ptr<WebPage> page,
                     std::optional<std::string> html, long historyIndex) {
  // Holds the view until the end, because a delegate call below may release its last other owner.
  auto keep = weak_from_this().lock();
  page_ = std::move(page);
  url_ = request.url;
  if (historyIndex >= 0) {
    index_ = historyIndex;
  } else if (historyIndex == -1) {
    // A new page drops the entries ahead of the current one. With three entries and index_ 0, the
    // list shrinks to one, grows to two, and index_ becomes 1. With no history, index_ is -1 and
    // the list starts from size 0.
    history_.resize(static_cast<std::size_t>(index_ + 1));
    history_.push_back({request, page_->title(), std::move(html)});
    index_ = static_cast<long>(history_.size()) - 1;
  }
  progress_ = 0.5;
  if (auto d = navigationDelegate()) d->didCommitNavigation(*this);
  if (navigation_ != id) return;
  loading_ = false;
  progress_ = 1;
  // The title is read again because it may have changed during didCommitNavigation; this also
  // refreshes the entry after a reload or a back or forward step.
  if (index_ >= 0) history_[static_cast<std::size_t>(index_)].title = page_->title();
  if (auto d = navigationDelegate()) d->didFinishNavigation(*this);
  if (navigation_ != id || !page_) return;
  // The local copy keeps the page alive through didLoad, where terminateContentProcess could reset
  // page_.
  auto current = page_;
  current->didLoad(*this);
}

// The view's own customUserAgent wins, then a non-empty "UserAgent" default, then a built string
// in which a system version of 16.2 is written 16_2.
std::string WebView::userAgent() const {
  if (!customUserAgent.empty()) return customUserAgent;
  if (auto registered = UserDefaults::standardUserDefaults().stringForKey("UserAgent"); registered && !registered->empty())
    return *registered;
  std::string version = DeviceInfo::current().systemVersion();
  std::replace(version.begin(), version.end(), '.', '_');
  return "Mozilla/5.0 (iPhone; CPU iPhone OS " + version +
         " like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148";
}

// The page answers first; the agent is the web view's own.
ScriptResult WebView::run(const std::string& script) {
  ScriptResult result = page_ ? page_->evaluate(*this, script) : ScriptResult{};
  // Only an undefined result is replaced, so a page model can give its own agent or throw.
  if (result.value.isNone() && !result.exception &&
      (script == "navigator.userAgent" || script == "navigator.userAgent;"))
    result.value = userAgent();
  return result;
}

void WebView::evaluateJavaScript(const std::string& script, EvaluationCompletion completion) {
  CORV_ASSERT_MAIN_THREAD();
  // Recorded before the engine branch, so the list covers scripts on both paths.
  evaluated_.push_back(script);
  if (engine_) return engine_->evaluateJavaScript(script, std::move(completion));
  auto weak = weakSelf();
  // The completion never runs inside this call. The script meets whichever page is current when
  // its turn comes, and if the view is gone by then the completion is not called.
  mainQueue()->async([weak, script, completion = std::move(completion)] {
    auto self = weak.lock();
    if (!self) return;
    ScriptResult result = self->run(script);
    if (!completion) return;
    if (result.exception)
      completion(Value(), WebError{"WKErrorDomain", 4, "A JavaScript exception occurred: " + *result.exception,
                                   self->url_});
    else
      completion(result.value, std::nullopt);
  });
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  evaluated_.push_back(script);
  // This call must answer at once and does not wait for the engine's result, so only the user
  // agent gets a real answer here; other scripts run and return an empty string.
  if (engine_) {
    engine_->evaluateJavaScript(script, {});
    return script == "navigator.userAgent" || script == "navigator.userAgent;" ? userAgent() : std::string();
  }
  ScriptResult result = run(script);
  if (result.exception) return {};
  // Booleans are spelled out as script would print them; an exception gives an empty string.
  if (result.value.isBool()) return result.value.boolValue() ? "true" : "false";
  return result.value.stringValue();
}

void WebView::postScriptMessage(const std::string& name, Value body) {
  auto weak = weakSelf();
  // The message carries the URL at delivery, which may differ from the one at posting if a commit
  // came between.
  mainQueue()->async([weak, name, body = std::move(body)] {
    auto self = weak.lock();
    if (!self) return;
    auto controller = self->configuration_.userContentController;
    controller->deliver(ScriptMessage{name, body, self->URL(), self.get()});
  });
}

void WebView::terminateContentProcess() {
  CORV_ASSERT_MAIN_THREAD();
  if (engine_) return engine_->terminateContentProcess();
  // Pending steps are dropped as in stopLoading, but the page goes too. url_ and history_ stay, so
  // reload can bring the page back.
  ++navigation_;
  loading_ = false;
  page_.reset();
  if (auto d = navigationDelegate()) d->webViewWebContentProcessDidTerminate(*this);
}

void WebView::describeState(std::vector<std::string>& words) const {
  View::describeState(words);
  if (!URL().empty()) words.push_back("url=" + URL());
  if (isLoading()) words.push_back("loading");
}

}  // namespace platform
