/*
 * Runs a WebKitGTK web view in an offscreen window and translates between its signals and the
 * navigation delegate, script handlers and completions of a WebView. Loads go out through
 * prepareLoad, come back as load and policy signals, and finish after one more script call has
 * fetched the title. Handler names and user scripts are copied from the content controller before
 * loads, before evaluations and after pumps of the GLib source. Answers can outlive the engine, so
 * pending evaluations hold a weak alive_ flag, policy decisions hold their own reference, and
 * signals are ignored once the source has ended.
 */
#include "platform/webengine/WebKitEngine.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/webengine/GLibEventSource.h"

namespace platform {

namespace {

// A view laid out with no size yet still gets a page of a phone's size.
constexpr Size kDefaultSize{375, 667};

// GLib and WebKit return null for a missing string; it becomes an empty one, since building a
// std::string from null is undefined.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// The web data of an app (local storage, cookies, caches) lives in its container on its
// device, as an app's own does; the engine's default would keep it in the user's home,
// shared by every device and app of the program, so that a fresh device remembered
// what pages stored on another. One context per process, released as the process ends.
struct ProcessWebContext {
  explicit ProcessWebContext(Process& process) {
    // The paths are read once, when the process's first engine asks for the context, and stay
    // fixed for all its engines.
    const std::filesystem::path library = process.containerDir() / "Library";
    const std::string data = (library / "WebKit").string();
    const std::string cache = (library / "Caches" / "WebKit").string();
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    context = webkit_web_context_new_with_website_data_manager(manager);
    // The context keeps its own reference to the manager, so ours can go.
    g_object_unref(manager);
  }
  ~ProcessWebContext() { g_object_unref(context); }
  ProcessWebContext(const ProcessWebContext&) = delete;
  ProcessWebContext& operator=(const ProcessWebContext&) = delete;
  WebKitWebContext* context;
};

// What the page gave, as the matching Value; undefined (and what has no JSON form,
// such as a function) is none.
Value toValue(JSCValue* v) {
  if (!v || jsc_value_is_undefined(v)) return Value();
  if (jsc_value_is_null(v)) return Value(nullptr);
  if (jsc_value_is_boolean(v)) return Value(static_cast<bool>(jsc_value_to_boolean(v)));
  if (jsc_value_is_number(v)) {
    // Up to 2^53 in size a double holds whole numbers exactly, so the cast loses nothing: 3.0
    // becomes the integer 3, while 2.5, NaN and the infinities stay doubles.
    double d = jsc_value_to_double(v);
    // Script has only doubles; whole numbers come back as the integers they stand for.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9007199254740992.0)
      return Value(static_cast<long long>(d));
    return Value(d);
  }
  if (jsc_value_is_string(v)) {
    // As bytes, not a C string: a NUL in the page's string must not cut it short (a
    // JSON body cut there would read as the document before it).
    GBytes* bytes = jsc_value_to_string_as_bytes(v);
    // An empty string may come back with a null data pointer; it still gives an empty string
    // Value, not none.
    gsize size = 0;
    const char* data = bytes ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
    Value result(data ? std::string(data, size) : std::string());
    if (bytes) g_bytes_unref(bytes);
    return result;
  }
  // Objects and arrays go through JSON text, so they keep what JSON can carry. A null result here,
  // as for a function, gives none, and so does text that fails to parse.
  char* json = jsc_value_to_json(v, 0);
  if (!json) return Value();
  auto parsed = Value::fromJSON(json);
  g_free(json);
  return parsed ? *parsed : Value();
}

// The engine's errors in the domains and codes delegates know.
WebError toWebError(const GError* error, const std::string& url) {
  // Starts from a general failure with the engine's own message; the branches below replace what
  // they know better. A GError code has meaning only within its domain, so the domain is compared
  // first. An unlisted code of the network or I/O domain keeps -1.
  WebError out{"NSURLErrorDomain", -1, text(error->message), url};
  if (error->domain == WEBKIT_POLICY_ERROR) {
    switch (error->code) {
      case WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI:
        out.code = -1002;
        break;
      case WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE:
        // This case replaces the whole error, including the engine's message.
        out = {"WebKitErrorDomain", 102, "Frame load interrupted", url};
        break;
      default:
        out.domain = "WebKitErrorDomain";
        out.code = error->code;
    }
  } else if (error->domain == WEBKIT_NETWORK_ERROR) {
    switch (error->code) {
      case WEBKIT_NETWORK_ERROR_CANCELLED:
        out.code = -999;
        break;
      case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
        out.code = -1002;
        break;
      case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
        out.code = -1100;
        break;
      case WEBKIT_NETWORK_ERROR_TRANSPORT:
        out.code = -1005;
        break;
      default:
        break;
    }
  } else if (error->domain == G_RESOLVER_ERROR) {
    // The resolver and TLS domains each map to a single code, whatever the detail; the message
    // still carries it.
    out.code = -1003;
  } else if (error->domain == G_TLS_ERROR) {
    out.code = -1202;
  } else if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE:
        out.code = -1004;
        break;
      case G_IO_ERROR_TIMED_OUT:
        out.code = -1001;
        break;
      case G_IO_ERROR_CANCELLED:
        out.code = -999;
        break;
      case G_IO_ERROR_CONNECTION_CLOSED:
        out.code = -1005;
        break;
      default:
        break;
    }
  }
  return out;
}

// Kinds without a counterpart, such as a load the program itself asked for, become Other.
NavigationType toNavigationType(WebKitNavigationType type) {
  switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return NavigationType::LinkActivated;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      return NavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return NavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return NavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return NavigationType::FormResubmitted;
    default:
      return NavigationType::Other;
  }
}

// The engine's decision while the delegate holds it: made once, by the first call;
// one the delegate drops unmade is a refusal, as a decision never given stops the
// load of a page model.
struct HeldDecision {
  WebKitPolicyDecision* decision;
  bool made = false;
  // The signal handler returns before the delegate may have answered, so the decision needs a
  // reference of its own.
  explicit HeldDecision(WebKitPolicyDecision* d) : decision(WEBKIT_POLICY_DECISION(g_object_ref(d))) {}
  // Runs when the last copy of the delegate's callback is gone, which is how an answer that never
  // comes is noticed.
  ~HeldDecision() {
    if (!made) webkit_policy_decision_ignore(decision);
    g_object_unref(decision);
  }
  HeldDecision(const HeldDecision&) = delete;
  HeldDecision& operator=(const HeldDecision&) = delete;
  // A delegate may call its callback twice; the first answer stands and later ones do nothing.
  void make(bool allow) {
    if (made) return;
    made = true;
    allow ? webkit_policy_decision_use(decision) : webkit_policy_decision_ignore(decision);
  }
};

// One handler name's connection: the signal does not say which name it came for.
struct HandlerBinding {
  // Not owned. The engine disconnects the signal in its destructor, so no message arrives with
  // this pointer dangling.
  WebKitEngine* engine;
  std::string name;
};

// Travels through the C callback as a raw pointer and is freed in Signals::evaluated. The
// completion must not run once the flag has expired, because it may capture the engine, as finish
// does.
struct Evaluation {
  std::weak_ptr<bool> alive;
  WebView::EvaluationCompletion completion;
};

// Holds the thread on which GTK started; install writes it once and refuses other threads
// afterwards.
std::thread::id& gtkThread() {
  static std::thread::id id;
  return id;
}

}  // namespace

// The C callbacks, nested in the engine so that they reach its private members. Their data pointer
// is the engine, except in message, where it is a HandlerBinding, and in evaluated, where it is an
// Evaluation.
struct WebKitEngine::Signals {
  // The view stays alive through a delegate's call even if the delegate lets it go.
  static std::shared_ptr<View> keep(WebKitEngine* self) { return self->view_.weak_from_this().lock(); }

  // Returns TRUE on all paths, which tells WebKit that the decision is taken here and may come
  // after the handler has returned. The load waits until the held decision is made.
  static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                               gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    // The process is over, so its delegate is not asked; refusing keeps the load from going on.
    if (self->source_->ended()) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    auto held = std::make_shared<HeldDecision>(decision);
    auto view = keep(self);
    auto delegate = self->view_.navigationDelegate();
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      WebKitURIResponse* r = webkit_response_policy_decision_get_response(response);
      NavigationResponse navigation{
          text(webkit_uri_response_get_uri(r)), static_cast<int>(webkit_uri_response_get_status_code(r)),
          text(webkit_uri_response_get_mime_type(r)),
          static_cast<bool>(webkit_response_policy_decision_is_main_frame_main_resource(response))};
      if (!delegate) return held->make(true), TRUE;
      // The callback captures the held decision and not the engine, so a late answer works even
      // after the view has gone.
      delegate->decidePolicyForNavigationResponse(self->view_, navigation, [held](NavigationActionPolicy p) {
        held->make(p == NavigationActionPolicy::Allow);
      });
      return TRUE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* method = webkit_uri_request_get_http_method(request);
    NavigationAction navigation{HttpRequest(method ? method : "GET", text(webkit_uri_request_get_uri(request))),
                                toNavigationType(webkit_navigation_action_get_navigation_type(action)),
                                type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION};
    // A view that opens no windows of its own loads nothing for a new one.
    bool allowed = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION;
    if (!delegate) return held->make(allowed), TRUE;
    // A request for a new window is still shown to the delegate, but its Allow cannot override the
    // refusal.
    delegate->decidePolicyForNavigationAction(self->view_, navigation, [held, allowed](NavigationActionPolicy p) {
      held->make(allowed && p == NavigationActionPolicy::Allow);
    });
    return TRUE;
  }

  // Redirects fall to the default branch and are not reported.
  static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    if (self->source_->ended()) return;
    auto view = keep(self);
    auto delegate = self->view_.navigationDelegate();
    switch (event) {
      case WEBKIT_LOAD_STARTED:
        // The new number makes a title request of the previous load stale, so finish will not
        // report that load.
        ++self->load_;
        self->failed_ = false;
        self->title_.clear();
        if (delegate) delegate->didStartProvisionalNavigation(self->view_);
        break;
      case WEBKIT_LOAD_COMMITTED:
        if (delegate) delegate->didCommitNavigation(self->view_);
        break;
      case WEBKIT_LOAD_FINISHED:
        // WebKit signals FINISHED after a failed load as well; the flag keeps the delegate from
        // hearing of both a failure and a finish.
        if (!self->failed_) self->finish();
        break;
      default:
        break;
    }
  }

  // Handled here, so the engine shows no error page of its own.
  static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    // Set before the early returns, so that a cancelled load, which is reported to nobody, does
    // not count as finished either.
    self->failed_ = true;
    if (self->source_->ended()) return TRUE;
    // A load that a newer one or stopLoading replaced ends without a word.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return TRUE;
    auto view = keep(self);
    auto delegate = self->view_.navigationDelegate();
    if (!delegate) return TRUE;
    WebError failure = toWebError(error, text(uri));
    // The event is the stage the load had reached: after the commit the new page had already
    // replaced the old, before it the failure is provisional.
    if (event == WEBKIT_LOAD_COMMITTED)
      delegate->didFailNavigation(self->view_, failure);
    else
      delegate->didFailProvisionalNavigation(self->view_, failure);
    return TRUE;
  }

  static void processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    if (self->source_->ended()) return;
    auto view = keep(self);
    // The delegate hears of a crash and of terminateContentProcess in the same way; the reason is
    // not passed on.
    if (auto delegate = self->view_.navigationDelegate()) delegate->webViewWebContentProcessDidTerminate(self->view_);
  }

  static void message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* binding = static_cast<HandlerBinding*>(data);
    WebKitEngine* self = binding->engine;
    if (self->source_->ended()) return;
    auto view = keep(self);
    auto controller = self->view_.configuration().userContentController;
    // The name comes from the binding and the body is converted to a Value here, so the handler
    // needs nothing of the engine's types.
    ScriptMessage message{binding->name, toValue(webkit_javascript_result_get_js_value(result)), self->URL(),
                          &self->view_};
    controller->deliver(message);
  }

  static void evaluated(GObject* object, GAsyncResult* result, gpointer data) {
    // Takes ownership at once, so the early returns below free it too.
    std::unique_ptr<Evaluation> evaluation(static_cast<Evaluation*>(data));
    GError* error = nullptr;
    // Called even when nobody waits any more, since it hands over the result and the error that
    // have to be released.
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error);
    Value answer = toValue(value);
    if (value) g_object_unref(value);
    bool failed = error != nullptr;
    // The text is copied before the error that owns it is freed.
    std::string message = failed ? text(error->message) : std::string();
    bool scriptFailed =
        failed && g_error_matches(error, WEBKIT_JAVASCRIPT_ERROR, WEBKIT_JAVASCRIPT_ERROR_SCRIPT_FAILED);
    if (failed) g_error_free(error);
    // The engine (and its view) went while the script ran: nobody is waiting.
    if (evaluation->alive.expired() || !evaluation->completion) return;
    // The alive check comes first, then the back pointer that the constructor stored on the web
    // view and the destructor clears.
    auto* self = static_cast<WebKitEngine*>(g_object_get_data(object, "corv-engine"));
    if (!self || self->source_->ended()) return;
    auto view = keep(self);
    if (failed) {
      // An exception thrown by the script is error 4; other failures are reported as error 5,
      // without the engine's message.
      WebError failure = scriptFailed
                             ? WebError{"WKErrorDomain", 4, "A JavaScript exception occurred: " + message, self->URL()}
                             : WebError{"WKErrorDomain", 5,
                                        "JavaScript execution returned a result of an unsupported type", self->URL()};
      evaluation->completion(Value(), failure);
      return;
    }
    evaluation->completion(answer, std::nullopt);
  }
};

bool WebKitEngine::install() {
  CORV_ASSERT_MAIN_THREAD();
  // Stays false when GTK finds no display, so a later call tries again; after a success GTK is not
  // started twice.
  static bool started = false;
  if (!started) {
    // The program's locale stays as it is: number formatting must not follow GTK's.
    gtk_disable_setlocale();
    if (!gtk_init_check(nullptr, nullptr)) {
      log("WebKit", "the web engine cannot start: GTK found no display");
      return false;
    }
    started = true;
    gtkThread() = std::this_thread::get_id();
  } else if (gtkThread() != std::this_thread::get_id()) {
    log("WebKit", "the web engine runs on the thread that first started it");
    return false;
  }
  // Set on each successful call, so install works again after uninstall. The event source is
  // looked up as a view is made, so an engine joins the process that is current then.
  WebView::setEngineFactory([](WebView& view) -> std::unique_ptr<WebView::Engine> {
    return std::make_unique<WebKitEngine>(view, GLibEventSource::attach());
  });
  return true;
}

// Views made earlier keep their engines; new ones use page models.
void WebKitEngine::uninstall() { WebView::setEngineFactory({}); }

// The user content manager and the context can be given to a web view only as it is constructed,
// so both come first. The view's configuration is read here, and later changes to its preferences
// are not followed.
WebKitEngine::WebKitEngine(WebView& view, std::shared_ptr<GLibEventSource> source)
    : view_(view), source_(std::move(source)) {
  CORV_ASSERT_MAIN_THREAD();
  content_ = webkit_user_content_manager_new();
  WebKitWebContext* context = Process::current().singleton<ProcessWebContext>().context;
  // A new widget has a floating reference; sinking it makes it ours, to be released in the
  // destructor.
  web_ = WEBKIT_WEB_VIEW(g_object_ref_sink(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_, nullptr)));
  g_object_set_data(G_OBJECT(web_), "corv-engine", this);
  // Shared by the engine's evaluations, so the destructor can cancel those still pending with one
  // call.
  cancellable_ = g_cancellable_new();

  const WebPreferences& preferences = view_.configuration().preferences;
  WebKitSettings* settings = webkit_web_view_get_settings(web_);
  webkit_settings_set_enable_javascript(settings, preferences.javaScriptEnabled);
  webkit_settings_set_javascript_can_open_windows_automatically(settings,
                                                                preferences.javaScriptCanOpenWindowsAutomatically);
  // A negative size is raised to 0 before the cast, because converting a negative double to an
  // unsigned type is undefined.
  webkit_settings_set_minimum_font_size(settings, static_cast<guint32>(std::max(0.0, preferences.minimumFontSize)));

  g_signal_connect(web_, "decide-policy", G_CALLBACK(Signals::decidePolicy), this);
  g_signal_connect(web_, "load-changed", G_CALLBACK(Signals::loadChanged), this);
  g_signal_connect(web_, "load-failed", G_CALLBACK(Signals::loadFailed), this);
  g_signal_connect(web_, "web-process-terminated", G_CALLBACK(Signals::processTerminated), this);

  // An offscreen window: the page lays out and runs as on screen, with nothing shown.
  window_ = gtk_offscreen_window_new();
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_));
  // Sized before it is shown, so the first layout already has the view's dimensions or the default
  // ones.
  setSize(view_.frame().size);
  gtk_widget_show_all(window_);

  // Handlers and scripts present in the configuration are in place before the first load; the
  // callback then picks up those added later.
  followContentController();
  afterPump_ = source_->addAfterPump([this] { followContentController(); });
}

// Cuts the ways back into the engine before touching the web view. The flag expires first, so a
// cancelled evaluation finds nobody waiting; the signals go before stop_loading, so its failure
// signal does not reach an object half torn down. The references are dropped last, after the
// window that contains the web view is destroyed.
WebKitEngine::~WebKitEngine() {
  *alive_ = false;
  alive_.reset();
  source_->removeAfterPump(afterPump_);
  g_cancellable_cancel(cancellable_);
  g_signal_handlers_disconnect_by_data(web_, this);
  // These handlers sit on content_ and carry a binding as their data, so the disconnect by engine
  // pointer above does not cover them.
  for (auto& [name, id] : handlers_) {
    g_signal_handler_disconnect(content_, id);
    webkit_user_content_manager_unregister_script_message_handler(content_, name.c_str());
  }
  g_object_set_data(G_OBJECT(web_), "corv-engine", nullptr);
  webkit_web_view_stop_loading(web_);
  gtk_widget_destroy(window_);
  g_object_unref(web_);
  g_object_unref(content_);
  g_object_unref(cancellable_);
}

// Brings the engine's handlers in line with the controller's names by comparing the two sets. With
// a and b connected and the controller now naming b and c, a is disconnected, b is left alone and
// c is added. Calling it with nothing changed does nothing, so it can run after each pump.
void WebKitEngine::followContentController() {
  auto controller = view_.configuration().userContentController;
  std::vector<std::string> names = controller ? controller->handlerNames() : std::vector<std::string>();
  for (auto it = handlers_.begin(); it != handlers_.end();) {
    if (std::find(names.begin(), names.end(), it->first) != names.end()) {
      ++it;
      continue;
    }
    g_signal_handler_disconnect(content_, it->second);
    webkit_user_content_manager_unregister_script_message_handler(content_, it->first.c_str());
    // Erasing gives the next position, so the loop advances without using an invalid iterator.
    it = handlers_.erase(it);
  }
  for (const auto& name : names) {
    if (handlers_.count(name)) continue;
    std::string signal = "script-message-received::" + name;
    auto* binding = new HandlerBinding{this, name};
    // The signal connection owns the binding: disconnecting it runs the small function that
    // deletes it. Connecting comes before registering, so a message cannot arrive with no one
    // listening.
    handlers_[name] = g_signal_connect_data(
        content_, signal.c_str(), G_CALLBACK(Signals::message), binding,
        [](gpointer data, GClosure*) { delete static_cast<HandlerBinding*>(data); }, GConnectFlags(0));
    webkit_user_content_manager_register_script_message_handler(content_, name.c_str());
  }
  if (!controller) return;
  const auto& scripts = controller->userScripts();
  // userScripts_ counts the scripts handed over so far. With 2 handed over and 3 in the list, just
  // the one at index 2 is added, so none is injected twice.
  for (; userScripts_ < scripts.size(); ++userScripts_) {
    WebKitUserScript* script =
        webkit_user_script_new(scripts[userScripts_].c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, script);
    webkit_user_script_unref(script);
  }
}

// The engine learns the page's title only after the load has finished; the delegate,
// told of the finish, expects it already, so the finish waits for the page's answer.
void WebKitEngine::finish() {
  std::uint64_t load = load_;
  // Capturing the engine is sound because Signals::evaluated drops the completion once the engine
  // is gone, and keeps the view alive while it runs. The error is ignored: without a title the
  // load is still reported as finished.
  evaluateJavaScript("document.title", [this, load](const Value& title, const std::optional<WebError>&) {
    if (load != load_) return;  // a newer load started meanwhile: this one never finishes
    title_ = title.stringValue();
    if (auto delegate = view_.navigationDelegate()) delegate->didFinishNavigation(view_);
  });
}

void WebKitEngine::prepareLoad() {
  // Names and scripts added since the last pump must be known before the page starts to run.
  followContentController();
  std::string agent = view_.userAgent();
  // The agent is read anew for each load started here, so a changed customUserAgent applies from
  // the next one; the setting is touched only when it differs.
  if (agent != userAgent_) {
    userAgent_ = agent;
    webkit_settings_set_user_agent(webkit_web_view_get_settings(web_), agent.c_str());
  }
}

void WebKitEngine::loadRequest(const HttpRequest& request) {
  CORV_ASSERT_MAIN_THREAD();
  // The engine loads a page with GET only: another method or a body would be lost,
  // so such a load fails instead of going out as something else.
  if (request.method != "GET" || !request.body.empty()) {
    // Posted to the main queue, so the failure arrives after this call has returned. The block
    // holds weak references and does nothing if the view or its engine has gone by then.
    auto view = std::static_pointer_cast<WebView>(view_.weak_from_this().lock());
    std::weak_ptr<bool> alive = alive_;
    WebError error{"NSURLErrorDomain", -1002, "the web engine loads pages with GET only", request.url};
    mainQueue()->async([view = std::weak_ptr<WebView>(view), alive, error] {
      auto v = view.lock();
      if (!v || alive.expired()) return;
      if (auto delegate = v->navigationDelegate()) delegate->didFailProvisionalNavigation(*v, error);
    });
    return;
  }
  prepareLoad();
  WebKitURIRequest* uri = webkit_uri_request_new(request.url.c_str());
  // WebKit gives no header list for a URL that is not HTTP; the request then goes out without the
  // headers.
  if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(uri)) {
    for (const auto& header : request.headers)
      soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
  }
  webkit_web_view_load_request(web_, uri);
  g_object_unref(uri);
}

void WebKitEngine::loadHTMLString(const std::string& html, const std::string& baseURL) {
  CORV_ASSERT_MAIN_THREAD();
  prepareLoad();
  // Without a base URL the page counts as about:blank, so relative links in it have nothing to
  // resolve against.
  webkit_web_view_load_html(web_, html.c_str(), baseURL.empty() ? "about:blank" : baseURL.c_str());
}

void WebKitEngine::reload() {
  CORV_ASSERT_MAIN_THREAD();
  // A reload runs the page anew, so it too picks up a changed agent and new handlers.
  prepareLoad();
  webkit_web_view_reload(web_);
}

void WebKitEngine::stopLoading() {
  CORV_ASSERT_MAIN_THREAD();
  // The cancellation this causes comes back through loadFailed, which keeps it from the delegate.
  webkit_web_view_stop_loading(web_);
}

bool WebKitEngine::canGoBack() const { return webkit_web_view_can_go_back(web_); }

bool WebKitEngine::canGoForward() const { return webkit_web_view_can_go_forward(web_); }

void WebKitEngine::goBack() {
  CORV_ASSERT_MAIN_THREAD();
  webkit_web_view_go_back(web_);
}

void WebKitEngine::goForward() {
  CORV_ASSERT_MAIN_THREAD();
  webkit_web_view_go_forward(web_);
}

const std::string& WebKitEngine::URL() const {
  // The result is a reference to this cache, which the next call overwrites; a caller that needs
  // to keep the URL must copy it.
  url_ = text(webkit_web_view_get_uri(web_));
  return url_;
}

std::string WebKitEngine::title() const {
  const char* title = webkit_web_view_get_title(web_);
  // Falls back to the title that finish got from the page while the engine has none of its own; a
  // new load clears that one.
  return title && *title ? std::string(title) : title_;
}

bool WebKitEngine::isLoading() const { return webkit_web_view_is_loading(web_); }

double WebKitEngine::estimatedProgress() const { return webkit_web_view_get_estimated_load_progress(web_); }

void WebKitEngine::evaluateJavaScript(const std::string& script, WebView::EvaluationCompletion completion) {
  CORV_ASSERT_MAIN_THREAD();
  // Lets the script post to a handler that was added just before this call.
  followContentController();
  // Owned by the callback from here on. The length is passed along, so the script is not measured
  // up to its first NUL.
  auto* evaluation = new Evaluation{alive_, std::move(completion)};
  webkit_web_view_evaluate_javascript(web_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      cancellable_, Signals::evaluated, evaluation);
}

void WebKitEngine::terminateContentProcess() {
  CORV_ASSERT_MAIN_THREAD();
  // The end of the process is reported through processTerminated, as a crash would be.
  webkit_web_view_terminate_web_process(web_);
}

void WebKitEngine::setSize(Size size) {
  // One missing side replaces both: 320 by 0 becomes 375 by 667, not 320 by 667. Fractions are cut
  // off below, so a width of 375.5 is requested as 375.
  if (size.width <= 0 || size.height <= 0) size = kDefaultSize;
  gtk_widget_set_size_request(GTK_WIDGET(web_), static_cast<int>(size.width), static_cast<int>(size.height));
}

}  // namespace platform
