#include "tools/corv/GameMessages.h"

#include "app/CorvGameView.h"
#include "platform/foundation/Value.h"
#include "platform/ui/WebView.h"

namespace corv {

std::shared_ptr<OverheardMessages> OverheardMessages::listenIn(const std::shared_ptr<app::CorvGameView>& gameView) {
  if (!gameView || !gameView->gameView) return nullptr;
  auto& controller = *gameView->gameView->configuration().userContentController;
  auto overheard = std::make_shared<OverheardMessages>(gameView);
  for (const char* name : {app::CorvGameView::kEventMessage, app::CorvGameView::kPayMessage}) {
    controller.removeScriptMessageHandlerForName(name);
    controller.addScriptMessageHandler(overheard, name);
  }
  return overheard;
}

std::string describePageMessage(const platform::ScriptMessage& m) {
  const platform::Value body = app::CorvGameView::dictionaryWithJsonString(m.body);
  if (m.name == app::CorvGameView::kEventMessage)
    return "the page posts \"" + m.name + "\" " + body["eventName"].description() + " for " +
           body["rolename"].description() + " on " + body["servername"].description();
  return "the page posts \"" + m.name + "\" for " + body["productname"].description() + " at " +
         body["money"].description() + " yuan (game order " + body["attach"].description() + ")";
}

}  // namespace corv
