/*
 * Plays the part of a web page talking to a CorvGameView and checks what comes out at the far end.
 * A message posted by name to the inner web view passes through the game view to the shared
 * CorvSuperSDK, whose sdkArr holds a recorder put there by the fixture. Tests then compare the
 * recorded calls, orders and roles with expected ones, while a refused body must leave the
 * recorder empty and a "dropped" line in the log. The last tests cover hiding, URL escaping with
 * reload, and layout.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/CorvGameView.h"
#include "app/CorvSuperSDK.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebPage.h"
#include "platform/ui/WebView.h"
#include "tests/app/BridgeRecorder.h"
#include "tests/support/TestProcess.h"

namespace {

using app::CorvGameView;
using app::CorvSDKOrderInfo;
using app::CorvSDKRoleInfo;
using platform::Value;

class GameViewTest : public ::testing::Test {
 protected:
  // Assigning sdkArr replaces whatever bridges were there, so the recorder is the sole receiver
  // and a test may compare its whole call list.
  void SetUp() override {
    bridge = std::make_shared<apptest::BridgeRecorder>();
    app::CorvSuperSDK::shareCorvSuperSDK().sdkArr = {bridge};
    view = CorvGameView::create();
  }
  // Draining the main loop runs the work the message queued there, so callers can check the
  // recorder and the log as soon as this returns.
  void post(const std::string& name, Value body) {
    view->gameView->postScriptMessage(name, std::move(body));
    platform::mainLoop().drain();
  }

  // Declared first, so it is built before the bridge and the view and destroyed after them.
  corvtest::TestProcess process;
  std::shared_ptr<apptest::BridgeRecorder> bridge;
  std::shared_ptr<CorvGameView> view;
};

// The order expected from "{}": a missing key becomes the text "(null)", not an empty string. The
// sixth field stays "" because no message key fills it, even when every key is sent. The
// initializer is positional, so a change in field order shifts these values.
CorvSDKOrderInfo nullOrder() {
  const std::string n = "(null)";
  return CorvSDKOrderInfo{n, n, n, n, n, "", n, n, n, n, n, n, n, n, n};
}

CorvSDKRoleInfo nullRole() {
  const std::string n = "(null)";
  return CorvSDKRoleInfo{n, n, n, n, n, n, n, n, n, n, n};
}

// The lines that tell a message was dropped, naming its handler.
int droppedLines(const platform::LogCapture& logs) {
  // Each comparison adds 0 or 1, so a line counts once even if it names both handlers.
  int dropped = 0;
  for (const auto& line : logs.lines())
    dropped += line.message.find("dropped") != std::string::npos &&
               (line.message.find("CorvSDKPay") != std::string::npos ||
                line.message.find("CorvSDKEvent") != std::string::npos);
  return dropped;
}

// Bodies must be text holding a JSON object; anything else is refused before the facade. Within an
// object, unknown keys are ignored and missing ones do not cause a refusal.
TEST_F(GameViewTest, PayMessagesBecomeOrdersFieldByField) {
  struct Case {
    const char* what;
    Value body;
    std::optional<CorvSDKOrderInfo> want;  // none: dropped, nothing reaches the facade
  };
  // "T-1" appears twice because the one key "attach" fills both orderID and userdata.
  CorvSDKOrderInfo full{"T-1", "6.00", "p6", "60 gems", "a bag", "",   "https://cb.test/n", "r9", "Ann",
                        "12",  "3",    "s1", "One",     "T-1",   "abc"};
  CorvSDKOrderInfo numbers = nullOrder();
  numbers.amount = "6";
  numbers.roleID = "12345";
  numbers.roleLevel = "6.5";
  numbers.roleVip = "1";
  // An explicit JSON null reads "<null>", unlike a missing key's "(null)"; true reads "1".
  numbers.sign = "<null>";
  // Whole numbers as the phone writes them, never "1e+05".
  CorvSDKOrderInfo whole = nullOrder();
  whole.amount = "100000";
  // This is 2 to the power 53, up to which a double holds every whole number exactly, so all
  // sixteen digits must survive.
  whole.roleID = "9007199254740992";
  whole.roleLevel = "1700000000";
  CorvSDKOrderInfo partial = nullOrder();
  partial.orderID = partial.userdata = "x&y=z";
  partial.amount = "6";
  std::vector<Case> cases = {
      {"every key",
       Value(R"({"attach":"T-1","money":"6.00","productid":"p6","productname":"60 gems","productdesc":"a bag",
                "callbackurl":"https://cb.test/n","roleid":"r9","rolename":"Ann","rolelevel":"12","rolevip":"3",
                "serverid":"s1","servername":"One","sign":"abc","extra":"ignored"})"),
       full},
      {"numbers, booleans and null", Value(R"({"money":6,"roleid":12345,"rolelevel":6.5,"rolevip":true,"sign":null})"),
       numbers},
      {"whole numbers written as doubles",
       Value(R"({"money":100000.0,"roleid":9007199254740992.0,"rolelevel":1.7e9})"), whole},
      {"missing keys", Value(R"({"attach":"x&y=z","money":"6"})"), partial},
      {"empty object", Value("{}"), nullOrder()},
      {"an array", Value(R"([{"money":"6"}])"), std::nullopt},
      {"a bare string", Value(R"("money")"), std::nullopt},
      {"a bare number", Value("42"), std::nullopt},
      {"not JSON", Value("money=6"), std::nullopt},
      {"truncated JSON", Value(R"({"money":"6")"), std::nullopt},
      {"an object instead of a text", Value{{"money", Value("6")}}, std::nullopt},
      {"no body", Value(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorder is shared by all cases. Without clearing, the call list would grow and
    // orders[0] would still be the first case's order.
    bridge->calls.clear();
    bridge->orders.clear();
    platform::LogCapture logs;
    post(CorvGameView::kPayMessage, c.body);
    EXPECT_EQ(droppedLines(logs), c.want ? 0 : 1);
    if (!c.want) {
      EXPECT_TRUE(bridge->calls.empty());
      continue;
    }
    // Must be an ASSERT: it ends the test before orders[0] is read from what could be an empty
    // vector.
    ASSERT_EQ(bridge->calls, std::vector<std::string>{"pay"});
    EXPECT_EQ(bridge->orders[0], *c.want);
  }
}

// Like orders, roles are read from a JSON object in text form, with "(null)" for missing keys. The
// event name travels beside the role, so a missing or empty name still lets the message through.
TEST_F(GameViewTest, EventMessagesBecomeRolesWithTheirEventName) {
  struct Case {
    const char* what;
    Value body;
    // An empty event name gives "event " with its trailing space, so it can't be mistaken for the
    // "" that marks a dropped message.
    std::string call;  // "": dropped, nothing reaches the facade
    CorvSDKRoleInfo want;
  };
  // The creation time and sex are sent as numbers and arrive as text. "u-1" comes from the key
  // "userdata", since "attach" plays no part in a role.
  CorvSDKRoleInfo full{"r9", "Ann", "12", "3", "s1", "One", "1700000000", "u-1", "1", "9000", "1700000100"};
  CorvSDKRoleInfo levelOnly = nullRole();
  levelOnly.roleLevel = "30";
  std::vector<Case> cases = {
      {"every key", Value(R"({"eventName":"createRole","roleid":"r9","rolename":"Ann","rolelevel":"12","rolevip":"3",
                "serverid":"s1","servername":"One","roleCreatTime":1700000000,"userdata":"u-1","rolesex":1,
                "rolepower":"9000","roleLevelupTime":"1700000100","attach":"not the role's"})"),
       "event createRole", full},
      {"another event", Value(R"({"eventName":"levelUp","rolelevel":30})"), "event levelUp", levelOnly},
      {"no event name", Value(R"({"rolelevel":"30"})"), "event (null)", levelOnly},
      {"empty event name", Value(R"({"eventName":"","rolelevel":"30"})"), "event ", levelOnly},
      {"empty object", Value("{}"), "event (null)", nullRole()},
      {"an array", Value(R"(["createRole"])"), "", {}},
      {"a bare string", Value(R"("createRole")"), "", {}},
      {"a bare number", Value("7"), "", {}},
      {"not JSON", Value("createRole"), "", {}},
      {"an object instead of a text", Value{{"eventName", Value("createRole")}}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bridge->calls.clear();
    bridge->roles.clear();
    platform::LogCapture logs;
    post(CorvGameView::kEventMessage, c.body);
    EXPECT_EQ(droppedLines(logs), c.call.empty() ? 1 : 0);
    if (c.call.empty()) {
      EXPECT_TRUE(bridge->calls.empty());
      continue;
    }
    ASSERT_EQ(bridge->calls, std::vector<std::string>{c.call});
    EXPECT_EQ(bridge->roles[0], c.want);
  }
}

TEST_F(GameViewTest, OnlyTheTwoNamesAreHeardAndBadBodiesAreLogged) {
  EXPECT_EQ(view->gameView->configuration().userContentController->handlerNames(),
            (std::vector<std::string>{"CorvSDKEvent", "CorvSDKPay"}));
  // Neither name is registered, the second because matching is case-sensitive, so even a
  // well-formed body reaches nothing.
  post("CorvSDKLogout", Value("{}"));
  post("corvsdkpay", Value("{}"));
  EXPECT_TRUE(bridge->calls.empty());

  // Capturing starts after the unregistered posts, so the counts below cover just the two bad
  // bodies. "[1]" is valid JSON but no object, and is logged as a parse failure just like the
  // cut-off "{".
  platform::LogCapture logs;
  post(CorvGameView::kPayMessage, Value("[1]"));
  post(CorvGameView::kPayMessage, Value("{"));
  EXPECT_TRUE(bridge->calls.empty());
  int failures = 0;
  for (const auto& line : logs.lines()) failures += line.message.find("json解析失败") != std::string::npos;
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(droppedLines(logs), 2);
}

// A hidden game view holds the page of a login that is over (the player logged out and
// the next login has not brought its page yet): what that page posts pays for no one and
// reports no role, whoever is logged in by then. Shown again, the page is heard.
TEST_F(GameViewTest, APageTheGameViewHidesIsNotHeard) {
  view->setHidden(true);
  platform::LogCapture logs;
  // Both bodies are well formed, so being hidden is the sole reason for them to be dropped.
  post(CorvGameView::kPayMessage, Value(R"({"attach":"T-1","money":6})"));
  post(CorvGameView::kEventMessage, Value(R"({"eventName":"levelUp","roleid":"r9"})"));
  EXPECT_TRUE(bridge->calls.empty());
  EXPECT_EQ(droppedLines(logs), 2) << "each dropped message has its line";

  view->setHidden(false);
  post(CorvGameView::kPayMessage, Value(R"({"attach":"T-1","money":6})"));
  post(CorvGameView::kEventMessage, Value(R"({"eventName":"levelUp","roleid":"r9"})"));
  // Four messages were posted and two are expected: those dropped while hidden are not replayed
  // when the view is shown.
  EXPECT_EQ(bridge->calls, (std::vector<std::string>{"pay", "event levelUp"}));
}

// Counts the loads of the game page and posts a role event from the page's own script.
struct GamePage : platform::WebPage {
  void didLoad(platform::WebView& view) override {
    view.postScriptMessage("CorvSDKEvent", Value(R"({"eventName":"enterServer","roleid":"7"})"));
  }
};

TEST_F(GameViewTest, TheGameUrlIsEscapedOnceLoadedAndReloadedWhenTheContentProcessEnds) {
  std::vector<std::string> loads;
  // The page must be served before setGameUrl starts the load. The handler notes each requested
  // URL, which is how a reload shows up below.
  platform::WebPages::current().servePrefix("https://game.test/", [&](const platform::HttpRequest& r) {
    loads.push_back(r.url);
    return std::make_shared<GamePage>();
  });
  // The space and the two Chinese characters must be escaped, while "%E4%BD%A0" must not turn into
  // "%25E4%25BD%25A0", and "#", "[" and "]" stay as they are.
  view->setGameUrl("https://game.test/play?uid=1&name=王 五&t=%E4%BD%A0#lobby[1]");
  platform::mainLoop().drain();
  const std::string loaded = "https://game.test/play?uid=1&name=%E7%8E%8B%20%E4%BA%94&t=%E4%BD%A0#lobby[1]";
  EXPECT_EQ(view->gameView->URL(), loaded);
  EXPECT_EQ(bridge->calls, std::vector<std::string>{"event enterServer"}) << "the page's script reaches the facade";

  // The reload has to use the URL already escaped; escaping it again would turn "%20" into "%2520"
  // and the two recorded loads would differ.
  view->gameView->terminateContentProcess();
  platform::mainLoop().drain();
  EXPECT_EQ(loads, (std::vector<std::string>{loaded, loaded})) << "the same page again, without a new login";
  EXPECT_EQ(view->gameView->URL(), loaded);
}

TEST_F(GameViewTest, TheViewFillsTheScreenWhateverFrameItIsGiven) {
  // Both the origin and the size passed here differ from the expected frame, so a view that kept
  // either one would fail.
  auto other = CorvGameView::create(platform::Rect{10, 20, 30, 40});
  auto screen = platform::Screen::mainScreen().bounds();
  EXPECT_EQ(other->frame(), platform::Rect(platform::Point{0, 0}, screen.size));
  EXPECT_EQ(other->gameView->frame(), other->bounds());
  EXPECT_EQ(other->gameView->configuration().preferences.minimumFontSize, 10);
  EXPECT_EQ(other->gameView->scrollView()->contentInsetAdjustmentBehavior,
            platform::ContentInsetAdjustmentBehavior::Never);
}

}  // namespace
