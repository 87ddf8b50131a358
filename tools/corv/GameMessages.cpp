/*
 * Sets a listener between the game page and the game view, and puts what it heard into words.
 * listenIn registers the listener under both message names, and it forwards through a weak
 * pointer, so it does not keep the game view alive. describePageMessage works later, on the kept
 * copies.
 */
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
    // Whatever handler held the name loses it; from here the game view hears the message only
    // through the listener's forward.
    controller.removeScriptMessageHandlerForName(name);
    controller.addScriptMessageHandler(overheard, name);
  }
  return overheard;
}

std::string describePageMessage(const platform::ScriptMessage& m) {
  // Read here without a word: the game view reads the same body and logs what it cannot.
  const std::string* text = m.body.string();
  // A body that is not text becomes a default Value, so it meets the same dictionary check as
  // parsed text.
  auto parsed = text ? platform::Value::fromJSON(*text) : platform::Result<platform::Value>(platform::Value());
  if (!parsed || !parsed->isDictionary())
    return "the page posts \"" + m.name + "\" that is no JSON object (dropped)";
  const platform::Value& body = *parsed;
  if (m.name == app::CorvGameView::kEventMessage)
    return "the page posts \"" + m.name + "\" " + body["eventName"].description() + " for " +
           body["rolename"].description() + " on " + body["servername"].description();
  return "the page posts \"" + m.name + "\" for " + body["productname"].description() + " at " +
         body["money"].description() + " yuan (game order " + body["attach"].description() + ")";
}

}  // namespace corv
