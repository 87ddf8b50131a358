/*
 * Opens pexaBox URLs through the test process's Application and checks what a BoxApp built on that
 * process records and hands back. A launch splits into a page and a game id, and a scripted answer
 * becomes a URL opened on the game's own scheme. InstalledApps logs both directions, so the tests
 * count its entries.
 */
#include <gtest/gtest.h>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/InstalledApps.h"
#include "sim/channel/BoxApp.h"
#include "tests/support/TestProcess.h"

namespace {

using sim::BoxApp;

class BoxAppTest : public ::testing::Test {
 protected:
  platform::Application& application() { return app.process().singleton<platform::Application>(); }
  platform::InstalledApps& apps() { return app.process().singleton<platform::InstalledApps>(); }
  void open(const std::string& url) {
    application().openURL(url);
    // The condition is never true, so the main loop runs for the whole 50 ms and the checks after
    // open() see the finished exchange.
    platform::mainLoop().runUntil([] { return false; }, platform::milliseconds(50));
  }

  corvtest::TestProcess app;
};

TEST_F(BoxAppTest, AQuickLoginHandsAnAccountBackToTheGame) {
  application().registerURLScheme("VorlixOrviPayScheme2001");
  BoxApp box(app.process());
  EXPECT_TRUE(application().canOpenURL("pexaBox://quickLogin&2001"));
  struct Case {
    const char* what;
    BoxApp::Script script;
    std::string returned;
  } cases[] = {
      {"an account", {.userName = "boxuser01", .password = "boxpw01"}, "VorlixOrviPayScheme2001://VOR_QUICK&boxuser01&boxpw01"},
      {"a scripted host", {.host = "VOR_QUICK&only"}, "VorlixOrviPayScheme2001://VOR_QUICK&only"},
      {"no account picked", {.answer = false}, ""},
  };
  // One box serves all the cases, so launches and opened URLs pile up; hence back() and the count
  // taken before each open.
  for (const auto& c : cases) {
    box.setScript(c.script);
    std::size_t before = apps().openedURLs().size();
    open("pexaBox://quickLogin&2001");
    ASSERT_FALSE(box.launches().empty());
    EXPECT_EQ(box.launches().back().gameId, "2001") << c.what;
    EXPECT_EQ(box.launches().back().returnUrl, c.returned) << c.what;
    if (!c.returned.empty()) {
      EXPECT_EQ(apps().openedURLs().back(), c.returned) << c.what;
    }
    // The request itself is one entry, and a returned account adds a second; with no account
    // picked only the request is logged.
    EXPECT_EQ(apps().openedURLs().size(), before + (c.returned.empty() ? 1 : 2)) << c.what;
  }
  EXPECT_EQ(application().applicationState(), platform::ApplicationState::Active);
}

TEST_F(BoxAppTest, OtherPagesAreRecordedAndAGameThatDoesNotListenGetsNothing) {
  {
    // The inner block destroys the box before the last check, which expects its scheme to be gone.
    BoxApp box(app.process());
    open("pexaBox://fanliURL");
    open("pexaBox://quickLogin&3003");
    ASSERT_EQ(box.launches().size(), 2u);
    EXPECT_EQ(box.launches()[0].page, "fanliURL");
    EXPECT_EQ(box.launches()[0].gameId, "");
    EXPECT_EQ(box.launches()[1].returnUrl, "");
  }
  EXPECT_FALSE(application().canOpenURL("pexaBox://quickLogin&2001"));
}

}  // namespace
