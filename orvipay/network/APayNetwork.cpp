/*
 * Posts byte bodies to the gateway and reports each reply through one of two callbacks.
 * requestWithUrl builds the request and postWithUrl sends it through the process's HttpClient; a
 * failed result or an unaccepted content type goes to the failure callback, the rest to success
 * with body and headers. Server addresses are looked up in ServerConfig at each call rather than
 * stored.
 */
#include "orvipay/network/APayNetwork.h"

#include <algorithm>
#include <array>

#include "platform/foundation/Process.h"
#include "platform/foundation/ServerConfig.h"
#include "platform/foundation/Strings.h"
#include "platform/net/HttpClient.h"

namespace orvipay {

namespace {

// What the gateway's request operation accepts; a reply without a type counts as bytes.
constexpr std::array<std::string_view, 6> kAcceptableTypes = {
    "application/json", "text/json", "text/javascript", "text/html", "application/octet-stream", "text/plain"};

bool acceptable(const std::string& mimeType) {
  return mimeType.empty() || std::find(kAcceptableTypes.begin(), kAcceptableTypes.end(), mimeType) != kAcceptableTypes.end();
}

platform::Value headerDictionary(const platform::HttpHeaders& headers) {
  platform::Value dict = platform::Value::dictionary();
  for (const platform::HttpHeader& h : headers) {
    // Header names ignore case, so repeats in another spelling share one entry: "Vary" and "vary"
    // end up under whichever came first, with their values joined.
    bool seen = std::any_of(dict.asDictionary().begin(), dict.asDictionary().end(),
                            [&](const auto& entry) { return platform::equalsIgnoringCase(entry.first, h.name); });
    if (!seen) dict.set(h.name, headers.joined(h.name));
  }
  return dict;
}

}  // namespace

APayNetwork::APayNetwork(platform::Process& process) : process_(process) {}

APayNetwork& APayNetwork::defaultClient() { return platform::Process::current().singleton<APayNetwork>(); }

std::string APayNetwork::gatewayURL() const { return process_.singleton<platform::ServerConfig>().url(kGatewayServerKey); }

std::string APayNetwork::logURL() const { return process_.singleton<platform::ServerConfig>().url(kLogServerKey); }

platform::HttpRequest APayNetwork::requestWithUrl(std::string_view url, const platform::Value& headerDict,
                                                  platform::Bytes paramData) const {
  platform::HttpRequest request("POST", url.empty() ? gatewayURL() : std::string(url));
  request.timeout = kTimeout;
  // An error status then arrives as a failed result, before the content type is looked at.
  request.failOnErrorStatus = true;
  // Set ahead of the caller's headers, so that headerDict can replace it.
  request.headers.set("Content-Type", "application/octet-stream");
  for (const auto& [name, value] : headerDict.asDictionary()) {
    // Only text and numbers can become a header line; nameless entries and nested values are
    // skipped.
    if (name.empty() || !(value.isString() || value.isNumber())) continue;
    request.headers.set(name, value.stringValue());
  }
  request.body = std::move(paramData);
  return request;
}

void APayNetwork::postWithUrl(std::string_view url, const platform::Value& headerDict, platform::Bytes paramData,
                              Success success, Failure failure) {
  platform::HttpRequest request = requestWithUrl(url, headerDict, std::move(paramData));
  process_.singleton<platform::HttpClient>().send(
      std::move(request), nullptr,
      [success = std::move(success), failure = std::move(failure)](const platform::HttpResult& result) {
        if (!result.ok()) {
          if (failure) failure(*result.error);
          return;
        }
        const platform::HttpResponse& response = result.response;
        if (std::string type = response.mimeType(); !acceptable(type)) {
          // The transfer itself succeeded here, so the error is built by hand and keeps the
          // reply's status and URL for the caller.
          platform::HttpError error = platform::HttpError::make(platform::HttpErrorCode::Other, response.url);
          error.description = "Request failed: unacceptable content-type: " + type;
          error.status = response.status;
          if (failure) failure(error);
          return;
        }
        if (success) success(response.body, headerDictionary(response.headers));
      });
}

}  // namespace orvipay
