// The story's words for the game page's messages, overheard on their way to the game view.
#include <gtest/gtest.h>

#include "app/CorvGameView.h"
#include "app/CorvSuperSDK.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/WebView.h"
#include "tests/app/BridgeRecorder.h"
#include "tests/support/TestProcess.h"
#include "tools/corv/GameMessages.h"

namespace {

using platform::Value;

TEST(GameMessages, AMessageIsToldOnceAndAnUnreadableOneIsLoggedOnce) {
  corvtest::TestProcess process;
  auto bridge = std::make_shared<apptest::BridgeRecorder>();
  // Replacing the whole list leaves the recorder as the one SDK behind the game view, so its calls
  // are what came through.
  app::CorvSuperSDK::shareCorvSuperSDK().sdkArr = {bridge};
  auto view = app::CorvGameView::create();
  // Listening starts before anything is posted; a message sent earlier would be missing from
  // heard.
  auto overheard = corv::OverheardMessages::listenIn(view);
  ASSERT_TRUE(overheard);
  struct {
    const char* name;
    const char* body;
    const char* told;
    std::size_t unreadable;  // the game view's "json解析失败" lines
  } cases[] = {
      {app::CorvGameView::kPayMessage, R"({"productname":"60 gems","money":100000.0,"attach":"G-1"})",
       R"(the page posts "CorvSDKPay" for 60 gems at 100000 yuan (game order G-1))", 0},
      {app::CorvGameView::kEventMessage, R"({"eventName":"enterGame","rolename":"Ann","servername":"S1"})",
       R"(the page posts "CorvSDKEvent" enterGame for Ann on S1)", 0},
      {app::CorvGameView::kPayMessage, "{", R"(the page posts "CorvSDKPay" that is no JSON object (dropped))", 1},
      {app::CorvGameView::kEventMessage, "[1]", R"(the page posts "CorvSDKEvent" that is no JSON object (dropped))",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // A fresh capture for each case keeps the count below from including an earlier case's lines.
    platform::LogCapture logs;
    overheard->heard.clear();
    view->gameView->postScriptMessage(c.name, Value(c.body));
    // Work that the post queued on the main loop has to run before the results are read.
    platform::mainLoop().drain();
    ASSERT_EQ(overheard->heard.size(), 1u);
    EXPECT_EQ(corv::describePageMessage(overheard->heard[0]), c.told);
    // Counted after describePageMessage has run, so a log line from that call would push the count
    // over the expected one.
    EXPECT_EQ(logs.count("json解析失败"), c.unreadable) << "the story reads the body without logging";
  }
  // The recorder is not cleared between cases: four messages went in, and the two unreadable ones
  // left no call.
  EXPECT_EQ(bridge->calls, (std::vector<std::string>{"pay", "event enterGame"})) << "each message goes on to the game";
}

}  // namespace
