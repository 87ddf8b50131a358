// The WebKitGTK engine behind a web view, on pages served by a simulated server. Runs
// under xvfb-run (see tests/CMakeLists.txt): the engine needs a display.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/WebView.h"
#include "platform/webengine/WebKitEngine.h"
#include "sim/harness/SimServer.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

// The game's two messages as its page posts them: JSON text, with the characters a
// transport could mangle.
const std::string kRole = R"({"eventName":"createRole","roleName":"Ann & \"Bo\" = 1+1","zone":"东区"})";
// The %20 and the & would come out changed if the body were URL-decoded or split as a query on its
// way to the handler.
const std::string kPay = R"({"money":"6","productId":"gem.60","extra":"a=b&c=d%20e"})";
// A body with a NUL in it reaches the handler whole, for its JSON reader to refuse.
const std::string kCut = std::string(R"({"money":"6"})") + '\0' + R"(,"extra":true})";

// Builds a page whose script posts the three bodies while it is being parsed, in the order role,
// pay, cut. Each body is already JSON text; toJSON() quotes it once more, which escapes its quotes
// and the NUL so that the script sees one string literal.
std::string gamePage() {
  // A JSON string is a script string literal too.
  return "<html><head><meta charset=\"utf-8\"><title>Game</title></head><body><script>\n"
         "window.webkit.messageHandlers.CorvSDKPay.postMessage(" +
         Value(kRole).toJSON() +
         ");\n"
         "window.webkit.messageHandlers.CorvSDKPay.postMessage(" +
         Value(kPay).toJSON() +
         ");\n"
         "window.webkit.messageHandlers.CorvSDKPay.postMessage(" +
         Value(kCut).toJSON() +
         ");\n"
         "</script></body></html>";
}

struct Handler : ScriptMessageHandler {
  std::vector<std::string> got;  // name, body, frame URL
  // Once set it stays set, so a single message delivered on another thread is enough to fail the
  // check at the end of a test.
  bool offMainThread = false;
  void didReceiveScriptMessage(UserContentController&, const ScriptMessage& m) override {
    if (!isMainThread()) offMainThread = true;
    got.push_back(m.name + " " + m.body.stringValue() + " @" + m.frameURL);
  }
};

struct Navigation : WebNavigationDelegate {
  std::vector<std::string> calls;
  bool refuseResponse = false;
  // Set by a finish or by either kind of failure and never reset, so one delegate can wait for one
  // load only. Tests make a new EngineView for the next load.
  bool ended = false;  // finished or failed
  void decidePolicyForNavigationAction(WebView&, const NavigationAction& a, Decision decide) override {
    calls.push_back("decide " + a.request.url);
    decide(NavigationActionPolicy::Allow);
  }
  void decidePolicyForNavigationResponse(WebView&, const NavigationResponse& r, Decision decide) override {
    calls.push_back("response " + std::to_string(r.statusCode) + " " + r.mimeType);
    decide(refuseResponse ? NavigationActionPolicy::Cancel : NavigationActionPolicy::Allow);
  }
  void didStartProvisionalNavigation(WebView&) override { calls.push_back("start"); }
  void didCommitNavigation(WebView&) override { calls.push_back("commit"); }
  void didFinishNavigation(WebView& w) override {
    calls.push_back("finish " + w.title());
    ended = true;
  }
  void didFailProvisionalNavigation(WebView&, const WebError& e) override {
    calls.push_back("fail " + e.domain + " " + std::to_string(e.code));
    ended = true;
  }
  void didFailNavigation(WebView&, const WebError& e) override {
    // Worded differently from a provisional failure, so a load that breaks after its commit can't
    // pass for one that never got that far.
    calls.push_back("fail after commit " + e.domain + " " + std::to_string(e.code));
    ended = true;
  }
};

// A web view with the engine, its handler under the game's name and its delegate.
struct EngineView {
  // Members are destroyed in reverse order, so the web view goes first and the handler and
  // delegate outlive it.
  std::shared_ptr<Handler> handler = std::make_shared<Handler>();
  std::shared_ptr<Navigation> navigation = std::make_shared<Navigation>();
  std::shared_ptr<WebView> web;
  // The engine has to be installed by now, which the fixture does, and a test process has to
  // exist, which the tests create just before. The handler is registered before the view is built
  // from the configuration.
  EngineView() {
    WebViewConfiguration config;
    config.userContentController->addScriptMessageHandler(handler, "CorvSDKPay");
    web = std::make_shared<WebView>(Rect{0, 0, 375, 667}, config);
    web->setNavigationDelegate(navigation);
  }
  // Waits for the end of the load, good or bad, for up to 60 seconds. It doesn't wait for script
  // messages, so tests that need them add their own condition.
  bool waitForEnd() {
    return mainLoop().runUntil([&] { return navigation->ended; }, seconds(60));
  }
};

class WebKitEngines : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a view without
    // its engine. TearDown still runs.
    ASSERT_TRUE(WebKitEngine::install()) << "no display: run under xvfb-run";
    server.route("GET", "/game.html", [](const sim::SimRequest&) {
      return sim::SimResponse{200, {}, gamePage(), "text/html"};
    });
    ASSERT_TRUE(server.start());
  }
  // The test processes are locals of the test bodies, so they have already ended when the engine
  // is uninstalled here.
  void TearDown() override { WebKitEngine::uninstall(); }

  sim::SimServer server;
};

}  // namespace

TEST_F(WebKitEngines, ThePagesOwnScriptPostsReachTheHandlerUnchangedInOrderOnTheMainThread) {
  // Declared before the view so that it is destroyed after it: here the view closes while its
  // process is still running.
  corvtest::TestProcess tp;
  EngineView view;
  ASSERT_NE(view.web->engine(), nullptr);
  std::string url = server.url("/game.html");
  view.web->loadRequest(HttpRequest("GET", url));
  EXPECT_TRUE(view.navigation->calls.empty()) << "nothing reaches the delegate before the load returns";

  // Waits for the end of the load and for the messages, since the two may arrive in either order;
  // stopping at the finish alone could miss the last post.
  ASSERT_TRUE(
      mainLoop().runUntil([&] { return view.navigation->ended && view.handler->got.size() >= 3; }, seconds(60)));
  EXPECT_EQ(view.handler->got, (std::vector<std::string>{"CorvSDKPay " + kRole + " @" + url,
                                                         "CorvSDKPay " + kPay + " @" + url,
                                                         "CorvSDKPay " + kCut + " @" + url}));
  EXPECT_FALSE(view.handler->offMainThread);
  EXPECT_EQ(view.navigation->calls,
            (std::vector<std::string>{"decide " + url, "start", "response 200 text/html", "commit", "finish Game"}));
  EXPECT_EQ(view.web->URL(), url);
  EXPECT_EQ(view.web->title(), "Game");
  EXPECT_FALSE(view.web->isLoading());

  // Script the native side runs: its answer, a throw, and the handler names following
  // the content controller.
  std::vector<std::string> answers;
  // Reduces an answer to one string: the error's domain and code, or else the value as JSON. That
  // keeps a script's string, in quotes, apart from a number such as 42.
  auto record = [&](const Value& v, const std::optional<WebError>& e) {
    answers.push_back(e ? e->domain + " " + std::to_string(e->code) : v.toJSON());
  };
  view.web->evaluateJavaScript("[document.title, 6 * 7, {ok: true}]", record);
  view.web->evaluateJavaScript("nothing.here()", record);
  view.web->configuration().userContentController->removeScriptMessageHandlerForName("CorvSDKPay");
  // Checks the removal from the page's side. The page is already loaded, so the change has to
  // reach a live document. The && covers the case where window.webkit itself is gone, and typeof
  // yields undefined either way.
  view.web->evaluateJavaScript("typeof (window.webkit && window.webkit.messageHandlers.CorvSDKPay)", record);
  ASSERT_TRUE(mainLoop().runUntil([&] { return answers.size() == 3; }, seconds(60)));
  EXPECT_EQ(answers, (std::vector<std::string>{R"(["Game",42,{"ok":true}])", "WKErrorDomain 4", R"("undefined")"}));
}

TEST_F(WebKitEngines, AFailedLoadIsReportedAndNotFinished) {
  struct Case {
    const char* name;
    std::string url;
    bool refuseResponse;
    // The calls expected after the decide entry, which the loop puts in front because it contains
    // the case's own URL.
    std::vector<std::string> tail;
  };
  sim::SimServer closed;
  ASSERT_TRUE(closed.start());
  // The address is read while the server is up, so it names a real port, which then refuses
  // connections once the server has stopped.
  std::string closedURL = closed.url("/game.html");
  closed.stop();  // nothing listens there any more
  const Case cases[] = {
      {"nothing listens", closedURL, false, {"start", "fail NSURLErrorDomain -1004"}},
      {"the delegate refuses the response",
       server.url("/game.html"),
       true,
       {"start", "response 200 text/html", "fail WebKitErrorDomain 102"}},
  };
  corvtest::TestProcess tp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new view for each case: the ended flag and the recorded calls of the previous load would
    // otherwise satisfy the wait at once.
    EngineView view;
    view.navigation->refuseResponse = c.refuseResponse;
    view.web->loadRequest(HttpRequest("GET", c.url));
    ASSERT_TRUE(view.waitForEnd());
    std::vector<std::string> expected{"decide " + c.url};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(view.navigation->calls, expected);
    // Holds for the refused response too: the server did answer with the game page, but its script
    // must not run when the delegate cancels before the commit.
    EXPECT_TRUE(view.handler->got.empty());
  }
}

// A process that ends with a view still alive and its page still posting: nothing of
// the ended process hears from the engine again, and the next process's engine works.
TEST_F(WebKitEngines, TheEngineEndsWithItsProcess) {
  // Posts every 5 milliseconds without end, so messages are still being produced when the process
  // goes away. The route is added while the server is already running.
  server.route("GET", "/ticking.html", [](const sim::SimRequest&) {
    return sim::SimResponse{200,
                            {},
                            "<html><script>setInterval(function () {"
                            " window.webkit.messageHandlers.CorvSDKPay.postMessage('tick'); }, 5);"
                            "</script></html>",
                            "text/html"};
  });
  // Lives outside the inner block so that the view, its handler and its delegate survive the end
  // of the first process.
  std::unique_ptr<EngineView> leftOver;
  {
    corvtest::TestProcess first;
    leftOver = std::make_unique<EngineView>();
    leftOver->web->loadRequest(HttpRequest("GET", server.url("/ticking.html")));
    // Two ticks prove that the timer is repeating, so the silence checked later comes from the end
    // of the process and not from an idle page.
    ASSERT_TRUE(mainLoop().runUntil([&] { return leftOver->handler->got.size() >= 2; }, seconds(60)));
  }
  // Both counts are taken after the first process has ended. Whatever arrived up to then is
  // allowed; the totals must not grow from here on.
  std::size_t heard = leftOver->handler->got.size();
  std::size_t calls = leftOver->navigation->calls.size();

  corvtest::TestProcess second;
  EngineView view;
  view.web->loadRequest(HttpRequest("GET", server.url("/game.html")));
  // Loading a whole page in the second process also runs the loop for a while, which gives a stray
  // tick from the old page the chance to show up before the counts are compared.
  ASSERT_TRUE(
      mainLoop().runUntil([&] { return view.navigation->ended && view.handler->got.size() >= 2; }, seconds(60)));
  EXPECT_EQ(view.navigation->calls.back(), "finish Game");
  EXPECT_EQ(leftOver->handler->got.size(), heard);
  EXPECT_EQ(leftOver->navigation->calls.size(), calls);
  leftOver.reset();  // the ended process's engine closes without it
  // The loop must still come to rest after the old view is destroyed inside a process it doesn't
  // belong to.
  EXPECT_TRUE(mainLoop().pumpUntilIdle());
}
