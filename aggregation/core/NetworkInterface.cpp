/*
 * Builds GET and POST requests, sends them through the shared HTTP client and turns the reply body
 * into a value. Both dictionary forms go through buildRequest and dictionaryOf; the list form asks
 * for an array instead and uses a shorter time-out. Nothing is retried here: trying again or
 * changing host is the caller's work. Making the first instance also adds the configured
 * certificates, so that happens before its first request.
 */
#include "aggregation/core/NetworkInterface.h"

#include "aggregation/core/Extend.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/ServerConfig.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"

namespace aggregation {

namespace {

// Keep equal to defaultRequesTimeOut(), which gives the same 6 seconds to callers that compute
// their own time-outs.
constexpr platform::Duration kDefaultTimeout = platform::seconds(6);

// A reply body as the dictionary callers read: none stays none, anything but a JSON
// object is an empty dictionary (logged by the parser).
platform::Value dictionaryOf(const platform::Bytes& body) {
  // An empty body skips the parser, which would log it as a JSON error.
  if (body.empty()) return platform::Value::dictionary();
  return Extend::dictionaryFromJsonData(body).value_or(platform::Value::dictionary());
}

void trustConfiguredCertificates(platform::Process& process) {
  const platform::Value& named = platform::ServerConfig::current().all()[NetworkInterface::kTrustedCertificatesKey];
  // Without this setting nothing is added and the system's trust store stands alone.
  if (!named.isString() || named.string()->empty()) return;
  std::filesystem::path path(*named.string());
  // "certs/ca.pem" is looked up below the main bundle's path; an absolute path is used as given.
  if (path.is_relative()) path = platform::Bundle(process).bundlePath() / path;
  platform::Result<void> added = platform::HttpClient::shared().addTrustedCertificates(path);
  // A file that cannot be added is not fatal: the client goes on without those CAs.
  if (!added.ok()) platform::log("TSLog:", "trusted certificates not added: " + added.error().description);
}

}  // namespace

NetworkInterface::NetworkInterface(platform::Process& process) : process_(process) {
  trustConfiguredCertificates(process_);
}

NetworkInterface& NetworkInterface::sharedInstance() {
  return platform::Process::current().singleton<NetworkInterface>();
}

// Any method other than "POST" puts the text in the URL. The "?" is added without a look at what
// `url` holds, so a URL that already carries a query must come with an empty `param`, as the
// gateway's role update does.
platform::HttpRequest NetworkInterface::buildRequest(std::string_view url, std::string_view param,
                                                     std::string_view method, platform::Duration timeout,
                                                     bool escapeQuery) {
  platform::HttpRequest request;
  request.timeout = timeout;
  request.method = std::string(method);
  request.url = std::string(url);
  if (method == "POST") {
    request.setBody(param);
  } else if (!param.empty()) {
    request.url += "?";
    // Pass `escapeQuery` as false for a text that is already escaped or must go out unchanged.
    request.url += escapeQuery ? platform::percentEncode(param, platform::PercentEncodeSet::URLLegal) : param;
  }
  return request;
}

void NetworkInterface::addHttpRequest(std::string_view url, std::string_view param, std::string_view method,
                                      Completion completion) {
  addHttpRequest(url, param, method, std::move(completion), kDefaultTimeout);
}

void NetworkInterface::addHttpRequest(std::string_view url, std::string_view param, std::string_view method,
                                      Completion completion, platform::Duration timeout) {
  platform::HttpRequest request = buildRequest(url, param, method, timeout, true);
  // The completion moves into the closure, so it lives as long as the exchange, and it runs on the
  // main queue whatever queue the caller was on.
  platform::HttpClient::shared().send(std::move(request), platform::mainQueue(),
                                      [completion = std::move(completion)](const platform::HttpResult& result) {
                                        if (!completion) return;
                                        // An empty body counts as none here, while the synchronous
                                        // form answers it with an empty dictionary. Callers that
                                        // switch between the two must allow for that.
                                        if (!result.ok() || result.response.body.empty()) {
                                          completion(std::nullopt);
                                          return;
                                        }
                                        completion(dictionaryOf(result.response.body));
                                      });
}

std::optional<platform::Value> NetworkInterface::addSyncHttpRequest(std::string_view url, std::string_view param,
                                                                    std::string_view method) {
  return addSyncHttpRequest(url, param, method, kDefaultTimeout);
}

std::optional<platform::Value> NetworkInterface::addSyncHttpRequest(std::string_view url, std::string_view param,
                                                                    std::string_view method,
                                                                    platform::Duration timeout) {
  platform::HttpRequest request = buildRequest(url, param, method, timeout, true);
  if (method == "GET") platform::log("TSLog:", "发起GET请求:" + request.url);
  platform::HttpResult result = platform::HttpClient::shared().sendSync(std::move(request));
  // Only a transport failure gives none. An error page yields an empty dictionary, so a caller
  // that loops until it has a value stops there.
  if (!result.ok()) return std::nullopt;
  return dictionaryOf(result.response.body);
}

platform::Value NetworkInterface::addSyncHttpRequest2(std::string_view url, std::string_view param,
                                                      std::string_view method) {
  platform::HttpResult result =
      platform::HttpClient::shared().sendSync(buildRequest(url, param, method, kListTimeout, false));
  platform::Value list = platform::Value::array();
  // The caller can iterate the result without a check, but cannot tell a failed exchange from an
  // empty list.
  if (!result.ok() || result.response.body.empty()) return list;
  std::optional<platform::Value> parsed = Extend::arrayFromJsonData(result.response.body);
  return parsed ? *parsed : list;
}

}  // namespace aggregation
