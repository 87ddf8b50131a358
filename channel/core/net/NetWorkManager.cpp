/*
 * Turns a parameter Value into a coded POST and routes the outcome to one of two callbacks.
 * PostCouponURL only puts the SDK API base in front and hands over to POST, which gets its request
 * from requestWithURL, sends it through the process's HttpClient and decodes the reply.
 * DecodeGzipBase64 serves both directions, so its coding and decoding must change together.
 */
#include "channel/core/net/NetWorkManager.h"

#include "channel/core/net/DecodeGzipBase64.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCSessionHeaders.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Process.h"
#include "platform/net/HttpClient.h"

namespace channel {

NetWorkManager::NetWorkManager(platform::Process& process) : process_(process) {}

NetWorkManager& NetWorkManager::sharedInstance() { return platform::Process::current().singleton<NetWorkManager>(); }

std::optional<platform::HttpRequest> NetWorkManager::requestWithURL(std::string_view url,
                                                                    const platform::Value& parameters) const {
  // Coding comes first, so parameters that cannot be coded give nullopt before a request exists.
  auto body = DecodeGzipBase64::codingJSON(parameters);
  if (!body) return std::nullopt;
  platform::HttpRequest request("POST", std::string(url));
  request.timeout = kTimeout;
  request.headers = WCSessionHeaders::defaults(process_);
  // Must follow the assignment of the defaults, which replaces the whole header set and would drop
  // this field.
  request.headers.set("Content-Type", "text/html");
  request.body = std::move(*body);
  return request;
}

void NetWorkManager::PostCouponURL(std::string_view path, const platform::Value& parameters, Success success,
                                   Failure failure) {
  // The two parts are joined as they stand and no slash is added: a base ending in
  // "/sdkapicoupon2/" with "login/logout" ends in "/sdkapicoupon2/login/logout".
  POST(WCApi::sdkApiBase() + std::string(path), parameters, std::move(success), std::move(failure));
}

void NetWorkManager::POST(std::string_view url, const platform::Value& parameters, Success success, Failure failure) {
  auto request = requestWithURL(url, parameters);
  if (!request) {
    // Sending no body would only earn a meaningless reply; the caller's transport
    // failure is the honest outcome.
    platform::HttpError error = platform::HttpError::make(platform::HttpErrorCode::Other, std::string(url));
    error.description = "The request parameters could not be coded.";
    // Queued rather than called in place, so the failure does not run inside the caller's own call
    // to POST.
    platform::mainQueue()->async([failure = std::move(failure), error] {
      if (failure) failure(error);
    });
    return;
  }
  process_.singleton<platform::HttpClient>().send(
      std::move(*request), nullptr,
      [success = std::move(success), failure = std::move(failure)](const platform::HttpResult& result) {
        // A result that is ok but has an empty body fails too; it may carry no error of its own,
        // so value_or makes one.
        if (!result.ok() || result.response.body.empty()) {
          platform::HttpError error = result.error.value_or(
              platform::HttpError::make(platform::HttpErrorCode::Other, result.response.url, "empty reply"));
          // Only the error made here gets this text and status; one from the transport keeps its
          // own.
          if (!result.error) {
            error.description = "The reply has no body.";
            error.status = result.response.status;
          }
          if (failure) failure(error);
          return;
        }
        platform::Value object = DecodeGzipBase64::decodingJSON(result.response.body);
        if (success) success(object);
      });
}

}  // namespace channel
