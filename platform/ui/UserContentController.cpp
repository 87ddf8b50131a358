/*
 * Keeps script message handlers by name and passes each posted message to the one registered under
 * its name.
 */
#include "platform/ui/UserContentController.h"

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"

namespace platform {

void UserContentController::addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler,
                                                    const std::string& name) {
  CORV_ASSERT_MAIN_THREAD();
  // A name stays taken after its handler is destroyed, until it is removed.
  if (handlers_.count(name)) {
    log("ui", "Attempt to add script message handler with name '" + name + "' when one already exists");
    return;
  }
  handlers_[name] = std::move(handler);
}

std::vector<std::string> UserContentController::handlerNames() const {
  std::vector<std::string> names;
  for (const auto& [name, handler] : handlers_) names.push_back(name);
  return names;
}

bool UserContentController::deliver(const ScriptMessage& message) {
  auto it = handlers_.find(message.name);
  if (it == handlers_.end()) return false;
  // The strong reference keeps the handler alive through the call, even if it unregisters itself.
  auto handler = it->second.lock();
  if (!handler) return false;
  handler->didReceiveScriptMessage(*this, message);
  return true;
}

}  // namespace platform
