// WebPage: the model of a loaded page. Nothing here runs HTML or script; a page model
// (installed by tests and by the simulators) stands for the page's script: it answers
// the scripts the native side evaluates and, through its web view, posts script
// messages and follows links. StaticPage is the page of an HTML string or of a
// fetched document: it knows its title and answers nothing else.
//
// WebPages is where web views find what a URL shows: resolvers that tests and the
// simulators add are asked first, newest first; an http or https URL that none of
// them serves is fetched with the process's HttpClient and shown as a static page;
// any other URL fails as unsupported. One per Process; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/WebNavigation.h"

namespace platform {

class Process;

struct ScriptResult {
  Value value;                           // none for undefined
  std::optional<std::string> exception;  // the script threw
};

class WebPage {
 public:
  virtual ~WebPage() = default;
  virtual std::string title() const { return {}; }
  // The default answers "document.title" and leaves every other script undefined.
  virtual ScriptResult evaluate(WebView& view, const std::string& script);
  // The page finished loading in `view`.
  virtual void didLoad(WebView&) {}
};

class StaticPage : public WebPage {
 public:
  explicit StaticPage(std::string html);
  const std::string& html() const { return html_; }
  std::string title() const override { return title_; }

 private:
  std::string html_;
  std::string title_;
};

// What a URL shows, or why it shows nothing.
struct WebContent {
  std::shared_ptr<WebPage> page;
  int statusCode = 200;
  std::string mimeType = "text/html";
  std::optional<WebError> error;

  static WebContent failure(int code, std::string description, std::string url);
};

class WebPages {
 public:
  using Resolver = std::function<std::optional<WebContent>(const HttpRequest&)>;
  using Token = std::uint64_t;

  WebPages() = default;
  static WebPages& current();

  Token addResolver(Resolver resolver);
  void removeResolver(Token token) { resolvers_.erase(token); }
  // Serves every URL that begins with `prefix`, with a page the factory makes per load.
  Token servePrefix(std::string prefix, std::function<std::shared_ptr<WebPage>(const HttpRequest&)> factory);
  // Finds what the request shows; `done` runs on the main thread (at once, unless the
  // document has to be fetched).
  void load(const HttpRequest& request, std::function<void(WebContent)> done);

 private:
  std::map<Token, Resolver> resolvers_;
  Token next_ = 1;
};

}  // namespace platform
