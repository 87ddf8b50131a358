/*
 * Serves three fixed HTML pages and hooks into the process's web page loading. For a URL on its
 * own server the resolver fetches the page over HTTP and pairs the response with a new
 * H5CashierPage, kept in pages_ so that a test can drive it. URLs elsewhere are left to others.
 * The constructor starts the server before it registers the resolver, and the destructor undoes
 * the two in reverse order.
 */
#include "sim/h5/H5CashierSite.h"

#include "platform/net/HttpClient.h"

namespace sim {

namespace {

std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body>" + body +
         "<script>document.addEventListener('OrvipayJSBridgeReady', function () {});</script></body></html>";
}

}  // namespace

H5CashierSite::H5CashierSite() {
  server_.route("*", "/cashier/pay.htm", [](const SimRequest&) {
    SimResponse r{200, {}, page("Orvipay 收银台", "<button id=\"pay\">确认付款</button>"), "text/html"};
    return r;
  });
  server_.route("*", "/cashier/next.htm", [](const SimRequest&) {
    return SimResponse{200, {}, page("选择付款方式", "<ul><li>余额</li></ul>"), "text/html"};
  });
  server_.route("*", "/cashier/return.htm", [](const SimRequest&) {
    return SimResponse{200, {}, page("支付完成", "<p>ok</p>"), "text/html"};
  });
  server_.start();
  // The closing slash ends the port number: without it, a base on port 80 would also match a URL
  // on port 8080.
  const std::string base = server_.baseURL() + "/";
  resolver_ = platform::WebPages::current().addResolver(
      [this, base](const platform::HttpRequest& request) -> std::optional<platform::WebContent> {
        if (!request.url.starts_with(base)) return std::nullopt;
        platform::HttpResult fetched = platform::HttpClient::shared().sendSync(request);
        // Status 0 means no HTTP response arrived. An error status such as 404 still becomes a
        // page.
        if (fetched.response.status == 0) {
          const int code = fetched.error ? fetched.error->codeValue() : -1004;
          return platform::WebContent::failure(code, "could not connect", request.url);
        }
        platform::WebContent content;
        content.statusCode = fetched.response.status;
        content.mimeType = fetched.response.mimeType();
        // The page copies script as it is now; later changes to it affect later loads only.
        auto model = std::make_shared<H5CashierPage>(fetched.response.bodyText(), script);
        pages_.push_back(model);
        content.page = model;
        return content;
      });
}

H5CashierSite::~H5CashierSite() {
  // The resolver captures this, so it has to be gone before the members are destroyed.
  platform::WebPages::current().removeResolver(resolver_);
  server_.stop();
}

}  // namespace sim
