/*
 * Turns a request into something a web view can show. WebPages::load asks the registered resolvers
 * and takes the first answer; failing that, it makes a static page for an about URL, fetches http
 * and https, and reports an error for the rest. Each path ends in one WebContent handed to the
 * callback, which runs inside load unless a fetch is needed.
 */
#include "platform/ui/WebPage.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/URL.h"
#include "platform/net/HttpClient.h"

namespace platform {

ScriptResult WebPage::evaluate(WebView&, const std::string& script) {
  CORV_ASSERT_MAIN_THREAD();
  // The match is on the exact text. Other scripts return a value of none, which WebView::run
  // relies on to supply its own answer for the user agent.
  if (script == "document.title" || script == "document.title;") return {Value(title()), std::nullopt};
  return {};
}

StaticPage::StaticPage(std::string html) : html_(std::move(html)) {
  // Offsets found in the lowercased copy are used on html_, so both must have the same length. For
  // "<TITLE>Hi</TITLE>", start is 6 and end is 9, so substr(7, 2) gives "Hi".
  std::string low = toLower(html_);
  auto open = low.find("<title");
  if (open == std::string::npos) return;
  auto start = low.find('>', open);
  auto end = low.find("</title>", start);
  if (start == std::string::npos || end == std::string::npos) return;
  title_ = html_.substr(start + 1, end - start - 1);
}

WebContent WebContent::failure(int code, std::string description, std::string url) {
  WebContent c;
  c.error = WebError{"NSURLErrorDomain", code, std::move(description), std::move(url)};
  return c;
}

WebPages& WebPages::current() { return Process::current().singleton<WebPages>(); }

WebPages::Token WebPages::addResolver(Resolver resolver) {
  CORV_ASSERT_MAIN_THREAD();
  Token t = next_++;
  resolvers_[t] = std::move(resolver);
  return t;
}

WebPages::Token WebPages::servePrefix(std::string prefix,
                                      std::function<std::shared_ptr<WebPage>(const HttpRequest&)> factory) {
  // A factory that returns null still ends the search: the content then has neither page nor
  // error, and WebView::received reports it as an unsupported URL.
  return addResolver([prefix = std::move(prefix), factory = std::move(factory)](const HttpRequest& r)
                         -> std::optional<WebContent> {
    if (!r.url.starts_with(prefix)) return std::nullopt;
    WebContent c;
    c.page = factory(r);
    return c;
  });
}

void WebPages::load(const HttpRequest& request, std::function<void(WebContent)> done) {
  // Tokens only grow, so walking the map backwards asks the newest resolver first. Nullopt passes
  // the request on, while content that holds an error counts as an answer.
  for (auto it = resolvers_.rbegin(); it != resolvers_.rend(); ++it) {
    if (auto content = it->second(request)) {
      done(std::move(*content));
      return;
    }
  }
  auto url = URL::parse(request.url);
  std::string scheme = url ? toLower(url->scheme()) : std::string();
  if (scheme == "about") {
    WebContent c;
    c.page = std::make_shared<StaticPage>("");
    done(std::move(c));
    return;
  }
  if (scheme != "http" && scheme != "https") {
    done(WebContent::failure(-1002, "unsupported URL", request.url));
    return;
  }
  // The URL is copied because the caller's request may be gone when the reply arrives.
  HttpClient::shared().send(request, mainQueue(), [done, url = request.url](const HttpResult& result) {
    // Only a failure without a status is reported as an error. A reply with status 404 becomes a
    // page, with 404 in statusCode.
    if (!result.ok() && result.response.status == 0) {
      const HttpError& e = *result.error;
      done(WebContent::failure(e.codeValue(), e.description, url));
      return;
    }
    WebContent c;
    c.statusCode = result.response.status;
    c.mimeType = result.response.mimeType();
    c.page = std::make_shared<StaticPage>(result.response.bodyText());
    done(std::move(c));
  });
}

}  // namespace platform
