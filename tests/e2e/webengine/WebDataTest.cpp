// Pages' stored data belongs to the app on its device: a page finds what it stored on
// the same device again, and a fresh device starts with nothing. Under xvfb-run.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Process.h"
#include "platform/ui/WebView.h"
#include "platform/webengine/WebKitEngine.h"
#include "sim/harness/SimServer.h"
#include "tests/support/TestProcess.h"

namespace {

using namespace platform;

struct Visits : ScriptMessageHandler {
  std::vector<std::string> got;
  void didReceiveScriptMessage(UserContentController&, const ScriptMessage& m) override {
    got.push_back(m.body.stringValue());
  }
};

// What the page tells of one load: "first" when its storage held nothing yet.
std::string visit(const std::string& url) {
  auto visits = std::make_shared<Visits>();
  WebViewConfiguration config;
  config.userContentController->addScriptMessageHandler(visits, "visit");
  auto web = std::make_shared<WebView>(Rect{0, 0, 375, 667}, config);
  web->loadRequest(HttpRequest("GET", url));
  if (!mainLoop().runUntil([&] { return !visits->got.empty(); }, seconds(60))) return "no answer";
  return visits->got.front();
}

TEST(WebDataTest, APageFindsItsStorageOnItsDeviceAndAFreshDeviceStartsEmpty) {
  ASSERT_TRUE(WebKitEngine::install()) << "no display: run under xvfb-run";
  sim::SimServer server;
  server.route("GET", "/visit.html", [](const sim::SimRequest&) {
    return sim::SimResponse{200,
                            {},
                            "<html><script>var seen = localStorage.getItem('k') ? 'again' : 'first';"
                            " localStorage.setItem('k', '1');"
                            " window.webkit.messageHandlers.visit.postMessage(seen);</script></html>",
                            "text/html"};
  });
  ASSERT_TRUE(server.start());
  {
    corvtest::TestProcess device;
    EXPECT_EQ(visit(server.url("/visit.html")), "first");
    EXPECT_EQ(visit(server.url("/visit.html")), "again");
    EXPECT_TRUE(std::filesystem::exists(Process::current().containerDir() / "Library" / "WebKit"));
  }
  corvtest::TestProcess fresh;
  EXPECT_EQ(visit(server.url("/visit.html")), "first") << "the other device's storage stays on it";
  WebKitEngine::uninstall();
}

}  // namespace
