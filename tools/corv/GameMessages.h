// The game page's messages to the shell ("CorvSDKEvent", "CorvSDKPay"), overheard on
// their way for the story: a handler that keeps each message and hands it on to the
// game view's own handler, and the words the story tells one in. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UserContentController.h"

namespace app {
class CorvGameView;
}  // namespace app

namespace corv {

class OverheardMessages : public platform::ScriptMessageHandler {
 public:
  explicit OverheardMessages(std::weak_ptr<platform::ScriptMessageHandler> next) : next_(std::move(next)) {}
  void didReceiveScriptMessage(platform::UserContentController& controller, const platform::ScriptMessage& m) override {
    heard.push_back(m);
    if (auto next = next_.lock()) next->didReceiveScriptMessage(controller, m);
  }
  std::vector<platform::ScriptMessage> heard;

  // Puts a listener between the game view's page and the game view, for both messages;
  // null when the view has no page.
  static std::shared_ptr<OverheardMessages> listenIn(const std::shared_ptr<app::CorvGameView>& gameView);

 private:
  std::weak_ptr<platform::ScriptMessageHandler> next_;
};

// "the page posts "CorvSDKPay" for 60 gems at 6 yuan (game order ...)"; a body that is
// no JSON object is told as dropped, and logged only by the game view that drops it.
std::string describePageMessage(const platform::ScriptMessage& m);

}  // namespace corv
