/*
 * Takes a web view through loads, history moves, scripts and script messages, and compares what
 * its delegate and its message handler recorded. The fixture serves two address prefixes from page
 * objects in memory, so loads under them need no server. A load call returns before the delegate
 * hears of it; the test drains the main loop and then reads the record. The delegate answers
 * policy questions through a callback, which it may call at once or keep for the test to call
 * later. Pages talk back by posting messages to the handlers registered by name in the view's
 * configuration.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/WebPage.h"
#include "platform/ui/WebView.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

// Records what the web view tells its delegate; can hold a decision back or refuse.
struct Navigation : WebNavigationDelegate {
  std::vector<std::string> calls;
  bool refuse = false;
  bool refuseResponse = false;
  // Filled only while hold is set. The load stays suspended until the test calls it, and refuse
  // has no say in that case.
  Decision held;
  bool hold = false;
  void decidePolicyForNavigationAction(WebView&, const NavigationAction& a, Decision decide) override {
    // The number at the end is the navigation type: the tests see -1 for a load started in code
    // and 2 for a step back through the history.
    calls.push_back("decide " + a.request.url + " " + std::to_string(static_cast<int>(a.navigationType)));
    if (hold)
      held = decide;
    else
      decide(refuse ? NavigationActionPolicy::Cancel : NavigationActionPolicy::Allow);
  }
  void decidePolicyForNavigationResponse(WebView&, const NavigationResponse& r, Decision decide) override {
    calls.push_back("response " + std::to_string(r.statusCode));
    decide(refuseResponse ? NavigationActionPolicy::Cancel : NavigationActionPolicy::Allow);
  }
  void didStartProvisionalNavigation(WebView&) override { calls.push_back("start"); }
  void didCommitNavigation(WebView&) override { calls.push_back("commit"); }
  void didFinishNavigation(WebView& w) override { calls.push_back("finish " + w.title()); }
  void didFailProvisionalNavigation(WebView&, const WebError& e) override {
    calls.push_back("fail " + e.domain + " " + std::to_string(e.code));
  }
  void webViewWebContentProcessDidTerminate(WebView& w) override {
    calls.push_back("terminated");
    // Reloading from inside the callback is what brings the page back after its process has ended;
    // the termination test relies on it for its final finish entry.
    w.reload();
  }
};

// The sample game page: posts a role event once loaded, answers a few scripts.
struct GamePage : WebPage {
  std::string title() const override { return "Game"; }
  // A result pairs a value with an optional error text, and boom() is the script that fills in the
  // error. Scripts not matched here fall through to the base class, which answers document.title
  // with the title above.
  ScriptResult evaluate(WebView& view, const std::string& script) override {
    if (script == "window.OrvipayJSBridge.hasListener('h5BackAction');") return {Value(true), std::nullopt};
    if (script == "boom()") return {Value(), std::string("ReferenceError: boom is not defined")};
    if (script == "pay()") {
      // The message is posted while the script is still being evaluated, before its own answer of
      // 1 is returned.
      view.postScriptMessage("CorvSDKPay", Value("{\"money\":\"6\"}"));
      return {Value(1), std::nullopt};
    }
    return WebPage::evaluate(view, script);
  }
  void didLoad(WebView& view) override {
    view.postScriptMessage("CorvSDKEvent", Value("{\"eventName\":\"createRole\"}"));
  }
};

struct Bridge : ScriptMessageHandler {
  std::vector<std::string> got;
  void didReceiveScriptMessage(UserContentController&, const ScriptMessage& m) override {
    // Name, body and frame URL go into one string, so a single comparison also catches a message
    // that is attributed to the wrong page.
    got.push_back(m.name + " " + m.body.stringValue() + " @" + m.frameURL);
  }
};

class UIWebViews : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    WebPages::current().servePrefix("https://game.test/", [](const HttpRequest&) { return std::make_shared<GamePage>(); });
    WebPages::current().servePrefix("https://pages.test/", [](const HttpRequest& r) {
      return std::make_shared<StaticPage>("<html><title>" + r.url.substr(19) + "</title></html>");
    });
    bridge = std::make_shared<Bridge>();
    WebViewConfiguration config;
    // The handlers are registered before the view is built from this configuration, so they are in
    // place when the first page posts its role event.
    config.userContentController->addScriptMessageHandler(bridge, "CorvSDKPay");
    config.userContentController->addScriptMessageHandler(bridge, "CorvSDKEvent");
    web = std::make_shared<WebView>(Rect{0, 0, 375, 600}, config);
    nav = std::make_shared<Navigation>();
    web->setNavigationDelegate(nav);
    root->view()->addSubview(web);
  }
  std::shared_ptr<Bridge> bridge;
  std::shared_ptr<WebView> web;
  std::shared_ptr<Navigation> nav;
};

TEST_F(UIWebViews, ALoadAsksTheDelegateThenStartsCommitsAndFinishes) {
  web->loadRequest(HttpRequest("GET", "https://game.test/index.html?uid=1"));
  EXPECT_TRUE(nav->calls.empty()) << "nothing reaches the delegate before load returns";
  mainLoop().drain();
  EXPECT_EQ(nav->calls, (std::vector<std::string>{"decide https://game.test/index.html?uid=1 -1", "start",
                                                  "response 200", "commit", "finish Game"}));
  EXPECT_EQ(web->URL(), "https://game.test/index.html?uid=1");
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(bridge->got, (std::vector<std::string>{
                             "CorvSDKEvent {\"eventName\":\"createRole\"} @https://game.test/index.html?uid=1"}));
}

TEST_F(UIWebViews, RefusedHeldAndFailedNavigations) {
  nav->refuse = true;
  web->loadRequest(HttpRequest("GET", "vorlix://rw?x=1"));
  mainLoop().drain();
  // A refusal at the first question ends the load silently: no start and no failure are reported,
  // and with nothing committed the URL stays empty.
  EXPECT_EQ(nav->calls, (std::vector<std::string>{"decide vorlix://rw?x=1 -1"}));
  EXPECT_EQ(web->URL(), "");

  nav->calls.clear();
  nav->refuse = false;
  nav->hold = true;
  web->loadRequest(HttpRequest("GET", "https://pages.test/a"));
  mainLoop().drain();
  EXPECT_EQ(nav->calls.size(), 1u) << "the load waits for the decision";
  // The rest of the load runs inside this call, as the list is compared without another drain. The
  // second call must change nothing, otherwise the load would be reported twice.
  nav->held(NavigationActionPolicy::Allow);
  nav->held(NavigationActionPolicy::Allow);
  EXPECT_EQ(nav->calls, (std::vector<std::string>{"decide https://pages.test/a -1", "start", "response 200", "commit",
                                                  "finish a"}))
      << "a decision counts once";

  nav->calls.clear();
  nav->hold = false;
  // Both loads are requested before the loop runs, so the first never gets as far as a decide
  // entry. The second starts and then fails, because its response is refused.
  web->loadRequest(HttpRequest("GET", "orvipayjsbridge://onBack"));
  nav->refuseResponse = true;
  web->loadRequest(HttpRequest("GET", "https://pages.test/b"));
  mainLoop().drain();
  EXPECT_EQ(nav->calls, (std::vector<std::string>{"decide https://pages.test/b -1", "start", "response 200",
                                                  "fail WebKitErrorDomain 102"}))
      << "the newer load drops the older one";
  nav->calls.clear();
  nav->refuseResponse = false;
  web->loadRequest(HttpRequest("GET", "orvipayjsbridge://onBack"));
  mainLoop().drain();
  EXPECT_EQ(nav->calls.back(), "fail NSURLErrorDomain -1002");
  // Neither the refused response nor the unsupported scheme got to a commit, so the view still
  // shows the address of the last page that did.
  EXPECT_EQ(web->URL(), "https://pages.test/a");
}

TEST_F(UIWebViews, HistoryGoesBackAndForwardThroughTheDelegate) {
  web->loadRequest(HttpRequest("GET", "https://pages.test/one"));
  mainLoop().drain();
  web->navigateFromPage("https://pages.test/two");
  mainLoop().drain();
  EXPECT_TRUE(web->canGoBack());
  EXPECT_FALSE(web->canGoForward());
  nav->calls.clear();
  web->goBack();
  mainLoop().drain();
  EXPECT_EQ(nav->calls.front(), "decide https://pages.test/one 2");
  EXPECT_EQ(web->URL(), "https://pages.test/one");
  EXPECT_TRUE(web->canGoForward());
  web->reload();
  mainLoop().drain();
  EXPECT_EQ(web->history().size(), 2u) << "a reload adds no entry";
  // The view stands on one, with two ahead of it. The new page takes the place of two, so the list
  // is one and three: still two entries, with three at index 1.
  web->navigateFromPage("https://pages.test/three");
  mainLoop().drain();
  EXPECT_FALSE(web->canGoForward()) << "a new page drops the forward list";
  ASSERT_EQ(web->history().size(), 2u);
  EXPECT_EQ(web->history()[1].title, "three");
}

TEST_F(UIWebViews, ScriptsAreRecordedAndAnsweredByThePage) {
  web->loadRequest(HttpRequest("GET", "https://game.test/"));
  mainLoop().drain();
  // Drops the role event the page posted on loading, so that only the message from pay() is left
  // to compare.
  bridge->got.clear();
  std::vector<std::string> answers;
  web->evaluateJavaScript("document.title", [&](const Value& v, const std::optional<WebError>& e) {
    answers.push_back(v.stringValue() + (e ? " error" : ""));
  });
  web->evaluateJavaScript("boom()", [&](const Value&, const std::optional<WebError>& e) {
    answers.push_back(e ? e->domain + " " + std::to_string(e->code) : "no error");
  });
  // Run without a completion block, so it adds nothing to answers, yet its message still reaches
  // the handler.
  web->evaluateJavaScript("pay()");
  EXPECT_TRUE(answers.empty()) << "answers come on the main queue";
  mainLoop().drain();
  EXPECT_EQ(answers, (std::vector<std::string>{"Game", "WKErrorDomain 4"}));
  EXPECT_EQ(bridge->got, (std::vector<std::string>{"CorvSDKPay {\"money\":\"6\"} @https://game.test/"}));
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("window.OrvipayJSBridge.hasListener('h5BackAction');"), "true");
  // The synchronous call has no way to hand back an error: a script that throws gives an empty
  // string. Both kinds of call land in the same record of evaluated scripts, in the order they
  // were made.
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("boom()"), "");
  EXPECT_EQ(web->evaluatedScripts(),
            (std::vector<std::string>{"document.title", "boom()", "pay()",
                                      "window.OrvipayJSBridge.hasListener('h5BackAction');", "boom()"}));
}

TEST_F(UIWebViews, PagesReadTheAgentFromTheRegisteredDefault) {
  auto fresh = std::make_shared<WebView>();
  std::string system = fresh->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
  EXPECT_NE(system.find("iPhone OS"), std::string::npos) << system;
  // The default is registered after the view was created and has already answered once. The same
  // view must give the new agent, so the value is looked up when asked for and not fixed at
  // creation.
  UserDefaults::standardUserDefaults().registerDefaults({{"UserAgent", system + " VuvazuZOD(com.corv.test/1.0/3.5.7)"}});
  EXPECT_EQ(fresh->stringByEvaluatingJavaScriptFromString("navigator.userAgent"),
            system + " VuvazuZOD(com.corv.test/1.0/3.5.7)");
}

TEST_F(UIWebViews, MessageHandlersAreWeakAndRegisteredOncePerName) {
  LogCapture logs;
  auto controller = web->configuration().userContentController;
  // SetUp already registered this name, so the second handler is turned down with a log line. The
  // capture has to exist before this call to see it.
  controller->addScriptMessageHandler(std::make_shared<Bridge>(), "CorvSDKPay");
  EXPECT_TRUE(logs.contains("when one already exists"));
  web->postScriptMessage("Unknown", Value("x"));
  // Drops the fixture's handler while its name stays registered. A post to that name, like one to
  // an unknown name, must pass without harm. The names are expected in alphabetical order,
  // although SetUp added CorvSDKPay first.
  bridge.reset();
  web->postScriptMessage("CorvSDKPay", Value("x"));
  mainLoop().drain();
  EXPECT_EQ(controller->handlerNames(), (std::vector<std::string>{"CorvSDKEvent", "CorvSDKPay"}));
}

TEST_F(UIWebViews, TheEndOfTheContentProcessLeavesThePageToTheDelegate) {
  web->loadHTMLString("<html><head><TITLE>Hello</TITLE></head></html>", "https://base.test/");
  mainLoop().drain();
  EXPECT_EQ(web->title(), "Hello");
  EXPECT_EQ(web->URL(), "https://base.test/");
  nav->calls.clear();
  // The page is gone as soon as this returns, but the delegate hears of it only when the loop is
  // drained.
  web->terminateContentProcess();
  EXPECT_EQ(web->page(), nullptr);
  mainLoop().drain();
  EXPECT_EQ(nav->calls.front(), "terminated");
  EXPECT_EQ(nav->calls.back(), "finish Hello") << "a page made from a string reloads from it";
}

TEST_F(UIWebViews, AnUnservedHttpURLIsFetchedAndItsFailureReported) {
  web->loadRequest(HttpRequest("GET", "http://127.0.0.1:1/"));
  // This address is under neither served prefix, so a real connection is tried and one drain isn't
  // enough. The wait ends at the first entry that begins with fail, or after ten seconds; it
  // relies on nothing listening on port 1.
  ASSERT_TRUE(mainLoop().runUntil([&] { return !nav->calls.empty() && nav->calls.back().rfind("fail", 0) == 0; },
                                  seconds(10)));
  EXPECT_EQ(nav->calls.back(), "fail NSURLErrorDomain -1004");
}

}  // namespace
