// UserContentController: the bridge from a page's script to native code. Handlers
// are registered by name and receive what the page posts with
// window.webkit.messageHandlers.<name>.postMessage(body); the body is a Value (a
// string, number, dictionary, ...). Handlers are held weakly. Registering a second
// handler under a name is refused with a log line, as the system refuses it.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

class UserContentController;
class WebView;

struct ScriptMessage {
  std::string name;
  Value body;
  std::string frameURL;
  WebView* webView = nullptr;  // valid during the call
};

class ScriptMessageHandler {
 public:
  virtual ~ScriptMessageHandler() = default;
  virtual void didReceiveScriptMessage(UserContentController&, const ScriptMessage&) = 0;
};

class UserContentController {
 public:
  void addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler, const std::string& name);
  void removeScriptMessageHandlerForName(const std::string& name) { handlers_.erase(name); }
  void removeAllScriptMessageHandlers() { handlers_.clear(); }
  bool hasHandler(const std::string& name) const { return handlers_.count(name) != 0; }
  std::vector<std::string> handlerNames() const;

  void addUserScript(std::string source) { scripts_.push_back(std::move(source)); }
  const std::vector<std::string>& userScripts() const { return scripts_; }

  // Hands a posted message to its handler; false when no live handler has the name
  // (the page's call then fails in the page).
  bool deliver(const ScriptMessage& message);

 private:
  std::map<std::string, std::weak_ptr<ScriptMessageHandler>> handlers_;
  std::vector<std::string> scripts_;
};

struct WebPreferences {
  double minimumFontSize = 0;
  bool javaScriptEnabled = true;
  bool javaScriptCanOpenWindowsAutomatically = false;
};

struct WebViewConfiguration {
  std::shared_ptr<UserContentController> userContentController = std::make_shared<UserContentController>();
  WebPreferences preferences;
  std::string applicationNameForUserAgent;
};

}  // namespace platform
