// AidRequester: one request to the aid endpoint and the reading of its reply.
// The endpoint's base URL is the bundle's "servers.plist" entry "ovdid.aid". The
// reply is JSON-like text read by string search: {isError, status, data: {aid,
// action}}. A reply that cannot be read keeps the old aid and stores nothing. An
// asynchronous request keeps itself and its delegate alive until its last event and
// answers on the main queue. Use one object per request.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpError.h"

namespace device {

class AidProtocolDelegate;

class AidRequester : public std::enable_shared_from_this<AidRequester> {
 public:
  static constexpr std::string_view kServerKey = "ovdid.aid";

  // base/<app>/get_aid/?auth[token]=..&type=ovdid&id=..&aid=.., every value
  // percent-encoded; none when no endpoint is configured.
  static std::optional<std::string> postUrl(const std::string& appName, const std::string& token,
                                            const std::string& ovdid, const std::string& oldAid);
  // Asks and waits (5 s at most); stores and returns the aid the reply gives (the old
  // one when there is no reply, which also waits a day before asking again).
  std::string postRest(const std::string& appName, const std::string& token, const std::string& ovdid,
                       const std::string& oldAid);
  // Events: kRequestSent (or kRequestNotStarted) at once; then kAidAvailable with the
  // stored aid, or kRequestFailed with the old aid (at once when the process is ending
  // and the request is refused).
  void postRestAsync(const std::string& appName, const std::string& token, const std::string& ovdid,
                     const std::string& oldAid, const std::shared_ptr<AidProtocolDelegate>& delegate);

  // The aid a reply gives, starting from the old one; none when the reply is malformed.
  // No reply text gives the old aid.
  static std::optional<std::string> aidFromJson(const std::optional<std::string>& reply, const std::string& oldAid);
  // Whether `contain` is non-empty and occurs in `text`.
  static bool isContainStr(std::string_view text, std::string_view contain);

 private:
  void finished(const platform::HttpResult& result);
  void notify(int event, const std::string& aid);

  std::shared_ptr<AidProtocolDelegate> mAidDelegate;  // held until the last event
  std::string mOldAid;
  std::string mAppName;
};

}  // namespace device
