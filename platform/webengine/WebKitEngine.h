// WebKitEngine: a web view's engine on WebKitGTK, so that a page's own HTML and
// script run. The page's window.webkit.messageHandlers.<name>.postMessage(body)
// reaches the view's user content controller with the body as the page gave it (a
// string stays the same string; numbers, booleans, null, arrays and objects become
// the matching Values); the names the page sees follow the controller's handlers as
// they are added and removed, and the controller's user scripts run at the start of
// every page. The navigation delegate hears the load's steps and decides its policy
// as with page models; an error is reported in the same domains and codes (a load
// that a newer one or stopLoading cancels is dropped without a word, as there).
//
// install() is the program's switch: it starts GTK (which needs a display; tests and
// the demo run under xvfb-run) and sets WebView's engine factory, so every web view
// made from then on has a WebKitGTK engine. The engine's events are served by the
// main run loop through the process's GLibEventSource; nothing is delivered before
// the call that caused it returns, and everything comes on the main thread. An engine
// of a process that has ended ignores whatever still comes. The engine works beside
// the process's own dispatch, which does not count it: a test waits for what the page
// does with runUntil, not pumpUntilIdle. Main thread only; GTK stays on the thread
// that first called install().
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/WebView.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GCancellable GCancellable;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace platform {

class GLibEventSource;

class WebKitEngine final : public WebView::Engine {
 public:
  // Sets the engine factory; false, with nothing changed, when GTK cannot start (no
  // display) or install() is called off the thread GTK runs on.
  static bool install();
  // Back to page models for the views made from now on.
  static void uninstall();

  WebKitEngine(WebView& view, std::shared_ptr<GLibEventSource> source);
  ~WebKitEngine() override;
  WebKitEngine(const WebKitEngine&) = delete;
  WebKitEngine& operator=(const WebKitEngine&) = delete;

  void loadRequest(const HttpRequest& request) override;
  void loadHTMLString(const std::string& html, const std::string& baseURL) override;
  void reload() override;
  void stopLoading() override;
  bool canGoBack() const override;
  bool canGoForward() const override;
  void goBack() override;
  void goForward() override;
  const std::string& URL() const override;
  std::string title() const override;
  bool isLoading() const override;
  double estimatedProgress() const override;
  void evaluateJavaScript(const std::string& script, WebView::EvaluationCompletion completion) override;
  void terminateContentProcess() override;
  void setSize(Size size) override;

 private:
  struct Signals;  // the GTK signal handlers, which reach the members below
  friend struct Signals;

  // Makes the page's handler names and user scripts those of the controller now.
  void followContentController();
  void prepareLoad();
  void finish();

  WebView& view_;
  std::shared_ptr<GLibEventSource> source_;
  std::uint64_t afterPump_ = 0;
  GtkWidget* window_ = nullptr;
  WebKitWebView* web_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  GCancellable* cancellable_ = nullptr;
  std::map<std::string, unsigned long> handlers_;  // name -> signal handler id
  std::size_t userScripts_ = 0;                    // of the controller's, those added
  std::string userAgent_;
  mutable std::string url_;
  std::string title_;       // the page's, asked for at its finish
  std::uint64_t load_ = 0;  // counts loads started
  bool failed_ = false;     // the load in hand has been reported failed: its finish is not a finish
  // Async answers (script) look here before they touch the engine.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
