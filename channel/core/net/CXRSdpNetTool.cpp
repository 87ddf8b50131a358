/*
 * Turns a URL, a parameter dictionary and a method code into a request, sends it through the
 * process's HttpClient and judges the reply before a callback sees it. Both sending methods share
 * one path: requestWithURL builds the request, and the completion runs readReply, whose variant
 * holds either the parsed value or an error. Connection failures and refused replies thus end in
 * the same branch. The tool keeps a reference to its process, which must outlive it.
 */
#include "channel/core/net/CXRSdpNetTool.h"

#include <algorithm>
#include <array>
#include <variant>

#include "channel/core/VorlixLog.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCSessionHeaders.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/QueryString.h"
#include "platform/net/HttpClient.h"

namespace channel {

namespace {

constexpr std::array<std::string_view, 4> kAcceptableTypes = {"application/json", "text/json", "text/javascript",
                                                              "text/html"};

// Errors made here carry the response's URL and status, so a callback can tell a 404 from a 200
// whose body was refused.
platform::HttpError replyError(const platform::HttpResponse& response, platform::HttpErrorCode code,
                               std::string description) {
  platform::HttpError error = platform::HttpError::make(code, response.url);
  error.description = std::move(description);
  error.status = response.status;
  return error;
}

// The reply as the JSON response serializer judges it: an object or array, or the error.
std::variant<platform::Value, platform::HttpError> readReply(const platform::HttpResponse& response) {
  // The status is judged before type and body: a 404 with a valid JSON body is still an error, and
  // that body is not parsed.
  if (response.status < 200 || response.status > 299)
    return replyError(response, platform::HttpErrorCode::BadStatus,
                      "Request failed: unacceptable status (" + std::to_string(response.status) + ")");
  std::string type = response.mimeType();
  if (std::find(kAcceptableTypes.begin(), kAcceptableTypes.end(), type) == kAcceptableTypes.end())
    return replyError(response, platform::HttpErrorCode::Other, "Request failed: unacceptable content-type: " + type);
  auto parsed = platform::Value::fromJSON(response.bodyText());
  if (!parsed) return replyError(response, platform::HttpErrorCode::Other, "The reply is not JSON: " + parsed.error().description);
  // A lone number or string is refused even if it parses, so success receives a container.
  if (!parsed->isDictionary() && !parsed->isArray())
    return replyError(response, platform::HttpErrorCode::Other, "The reply is not a JSON object or array.");
  // The move is spelled out because *parsed is not a plain local name, and returning it bare would
  // copy the value.
  return std::move(*parsed);
}

}  // namespace

CXRSdpNetTool::CXRSdpNetTool(platform::Process& process) : process_(process) {}

CXRSdpNetTool& CXRSdpNetTool::sharedTool() { return platform::Process::current().singleton<CXRSdpNetTool>(); }

std::optional<platform::HttpRequest> CXRSdpNetTool::requestWithURL(std::string_view url,
                                                                   const platform::Value& parameters,
                                                                   int method) const {
  if (method != kMethodPOST && method != kMethodGET) return std::nullopt;
  // Encoded once for both methods: the body of a POST or the query of a GET.
  std::string form = platform::formURLEncode(parameters);
  platform::HttpRequest request(method == kMethodPOST ? "POST" : "GET", std::string(url));
  request.timeout = kTimeout;
  // This assignment replaces the whole header set, so the Content-Type below has to come after it.
  request.headers = WCSessionHeaders::defaults(process_);
  if (method == kMethodPOST) {
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
    request.setBody(form);
  } else if (!form.empty()) {
    // A URL that already has a query is extended: "/a?p=1" with the form "q=2" becomes
    // "/a?p=1&q=2", while "/a" becomes "/a?q=2".
    request.url += (request.url.find('?') == std::string::npos ? "?" : "&") + form;
  }
  return request;
}

void CXRSdpNetTool::requestWithURLString(std::string_view url, const platform::Value& parameters, int method,
                                         Success success, Failure failure) {
  auto request = requestWithURL(url, parameters, method);
  if (!request) return;
  // The completion captures the callbacks and the method code but not this, so it does not touch
  // the tool when the reply arrives.
  process_.singleton<platform::HttpClient>().send(
      std::move(*request), nullptr,
      [method, success = std::move(success), failure = std::move(failure)](const platform::HttpResult& result) {
        // The error is dereferenced only when ok() is false; in that case readReply is skipped and
        // the error is passed on unchanged.
        std::variant<platform::Value, platform::HttpError> outcome =
            result.ok() ? readReply(result.response) : std::variant<platform::Value, platform::HttpError>(*result.error);
        if (auto* error = std::get_if<platform::HttpError>(&outcome)) {
          std::string text = WCSessionHeaders::describe(*error);
          vorlixLog(method == kMethodPOST ? "error = " + text : text);
          if (failure) failure(*error);
          return;
        }
        if (success) success(std::get<platform::Value>(outcome));
      });
}

void CXRSdpNetTool::PostWithURLString(std::string_view path, const platform::Value& parameters, Success success,
                                      Failure failure) {
  requestWithURLString(WCApi::sdkApiBase() + std::string(path), parameters, kMethodPOST, std::move(success),
                       std::move(failure));
}

}  // namespace channel
