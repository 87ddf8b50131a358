/*
 * Asks an HTTP endpoint for an aid and settles which aid to keep, either while the caller waits or
 * through delegate events. Both routes build the same URL and POST body, reduce the reply to text,
 * let aidFromJson choose between the old aid, a new one and an empty one, and store the choice
 * under the application name. The waiting route carries its values in arguments. The asynchronous
 * one parks the old aid, the application name and the delegate in members until finished() runs,
 * so a second call on the same object would overwrite what the first still needs.
 */
#include "device/ovdid/AidRequester.h"

#include "device/ovdid/AidProtocolDelegate.h"
#include "device/ovdid/AidStorage.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/ServerConfig.h"
#include "platform/foundation/Strings.h"
#include "platform/net/HttpClient.h"

namespace device {

namespace {

constexpr std::string_view kAidRequesterTag = "Aid";
constexpr std::string_view kBody = "type=focus-c";
constexpr double kSyncTimeout = 5.0;
constexpr double kAsyncTimeout = 30.0;

std::string encoded(std::string_view value) { return platform::percentEncode(value, platform::PercentEncodeSet::Unreserved); }

platform::HttpRequest makeRequest(std::string url, double timeout) {
  platform::HttpRequest request("POST", std::move(url));
  request.setBody(kBody);
  request.timeout = platform::seconds(timeout);
  return request;
}

// The body as text; none when the request failed or the body is not UTF-8.
std::optional<std::string> replyText(const platform::HttpResult& result) {
  // Failure and undecodable bytes both become none, which aidFromJson answers with the old aid and
  // does not count as malformed.
  if (!result.ok()) return std::nullopt;
  std::string text = result.response.bodyText();
  return platform::isValidUTF8(text) ? std::optional<std::string>(std::move(text)) : std::nullopt;
}

// The text after the first `label` up to the next ","; none when the label is absent.
// A label with no "," after it makes the reply malformed.
std::optional<std::string> fieldAfter(std::string_view text, std::string_view label, bool& malformed) {
  auto at = text.find(label);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(at + label.size());
  auto comma = rest.find(',');
  // The flag is raised here and not cleared elsewhere in this function, so one flag can serve
  // several calls in a row. An absent label leaves it alone.
  if (comma == std::string_view::npos) {
    malformed = true;
    return std::nullopt;
  }
  return std::string(rest.substr(0, comma));
}

}  // namespace

std::optional<std::string> AidRequester::postUrl(const std::string& appName, const std::string& token,
                                                 const std::string& ovdid, const std::string& oldAid) {
  std::string base = platform::ServerConfig::current().url(kServerKey);
  if (base.empty()) return std::nullopt;
  // "base" and "base/" both lead to "base/app/get_aid/". The empty check has to come first because
  // back() needs at least one character.
  if (base.back() != '/') base += '/';
  return base + encoded(appName) + "/get_aid/?auth[token]=" + encoded(token) + "&type=ovdid&id=" + encoded(ovdid) +
         "&aid=" + encoded(oldAid);
}

std::string AidRequester::postRest(const std::string& appName, const std::string& token, const std::string& ovdid,
                                   const std::string& oldAid) {
  // Stays none without a URL or a usable reply. aidFromJson then gives the old aid, and storing
  // that again below renews its time.
  std::optional<std::string> reply;
  if (auto url = postUrl(appName, token, ovdid, oldAid))
    reply = replyText(platform::HttpClient::shared().sendSync(makeRequest(*url, kSyncTimeout)));
  auto aid = aidFromJson(reply, oldAid);
  if (!aid) {
    platform::log(kAidRequesterTag, "malformed aid reply; the old aid stays");
    return oldAid;
  }
  AidStorage::setAid(*aid, appName);
  return *aid;
}

void AidRequester::postRestAsync(const std::string& appName, const std::string& token, const std::string& ovdid,
                                 const std::string& oldAid, const std::shared_ptr<AidProtocolDelegate>& delegate) {
  // Set before anything can call notify(), which reads the delegate from the member.
  mAidDelegate = delegate;
  mOldAid = oldAid;
  mAppName = appName;
  auto url = postUrl(appName, token, ovdid, oldAid);
  if (!url) {
    notify(AidProtocolDelegate::kRequestNotStarted, mOldAid);
    return;
  }
  // Told before sending, so the reply's event can never overtake it.
  notify(AidProtocolDelegate::kRequestSent, mOldAid);
  // The callback's copy keeps this object alive until the reply arrives. The object must already
  // be owned by a shared_ptr, or shared_from_this() throws.
  auto self = shared_from_this();
  auto task = platform::HttpClient::shared().send(makeRequest(*url, kAsyncTimeout), platform::mainQueue(),
                                                  [self](const platform::HttpResult& result) { self->finished(result); });
  // Refused (the process is ending): no reply will come, so the request ends here.
  if (task == 0) {
    platform::log(kAidRequesterTag, "the request was refused: the process is ending");
    notify(AidProtocolDelegate::kRequestFailed, mOldAid);
  }
}

void AidRequester::finished(const platform::HttpResult& result) {
  if (!result.ok()) {
    platform::log(kAidRequesterTag, "didFailWithError: " + result.error->description);
    notify(AidProtocolDelegate::kRequestFailed, mOldAid);
    return;
  }
  // The whole body at once: a reply split over several reads is still one reply.
  auto aid = aidFromJson(replyText(result), mOldAid);
  if (!aid) {
    platform::log(kAidRequesterTag, "malformed aid reply; the old aid stays");
    notify(AidProtocolDelegate::kRequestFailed, mOldAid);
    return;
  }
  // Stored before the event, so a delegate that reads AidStorage while being told already finds
  // this aid.
  AidStorage::setAid(*aid, mAppName);
  notify(AidProtocolDelegate::kAidAvailable, *aid);
}

void AidRequester::notify(int event, const std::string& aid) {
  // The local copy keeps the delegate alive through the call below, even when the member was its
  // last owner.
  auto delegate = mAidDelegate;
  // Every event but "sent" is the last one: the delegate is let go once told.
  if (event != AidProtocolDelegate::kRequestSent) mAidDelegate.reset();
  if (delegate) delegate->onAidEventChanged(event, aid);
}

std::optional<std::string> AidRequester::aidFromJson(const std::optional<std::string>& reply,
                                                     const std::string& oldAid) {
  std::string result = oldAid;
  if (!reply) return result;
  std::string text;
  // Without quotes, {"isError":false,"status":200,"data":{"aid":"A1","action":"new"}} becomes
  // {isError:false,status:200,data:{aid:A1,action:new}}, the form in which the labels below are
  // searched.
  for (char c : *reply)
    if (c != '"') text += c;

  constexpr std::string_view kDataOpen = "data:{";
  auto dataAt = text.find(kDataOpen);
  // Limits isError and status to the part before the data object, so fields of the same name
  // inside it are not picked up. With no data object the head is the whole text.
  std::string_view head = std::string_view(text).substr(0, dataAt);
  bool malformed = false;
  auto isError = fieldAfter(head, "isError:", malformed);
  auto status = fieldAfter(head, "status:", malformed);
  if (malformed) return std::nullopt;

  // Status 404 or 401 empties the aid; an error with another status, or with none, keeps the old
  // one.
  if (isError == "true") return status == "404" || status == "401" ? std::string() : result;
  if (isError != "false" || dataAt == std::string::npos) return result;

  std::string_view data = std::string_view(text).substr(dataAt + kDataOpen.size());
  auto actionAt = data.find("action");
  if (actionAt == std::string_view::npos) return std::nullopt;
  std::string_view action = data.substr(actionAt);
  // The search runs from the first "action" to the end of the text. An action with neither word
  // leaves the old aid in force.
  if (!isContainStr(action, "new") && !isContainStr(action, "changed")) return result;
  // The aid must be the data's first field: it is read from the piece before the first ",".
  auto comma = data.find(',');
  auto aidAt = data.find("aid:");
  if (comma == std::string_view::npos || aidAt == std::string_view::npos) return std::nullopt;
  std::string_view piece = data.substr(0, comma);
  std::size_t from = aidAt + 4;
  // For "aid:A1,action:new}}" the comma is at 6 and the value starts at 4, giving "A1". For
  // "action:new,aid:A1}}" the comma is at 10 and the value would start at 15, past the piece, so
  // the reply is malformed. An empty value, as in "aid:,", starts exactly at the end and keeps the
  // old aid.
  if (from > piece.size()) return std::nullopt;
  if (from < piece.size()) result = std::string(piece.substr(from));
  return result;
}

bool AidRequester::isContainStr(std::string_view text, std::string_view contain) {
  return !contain.empty() && text.find(contain) != std::string_view::npos;
}

}  // namespace device
