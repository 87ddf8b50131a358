/*
 * Builds form-encoded POST and GET requests, hands them to the shared HTTP client and turns what
 * comes back into callbacks. Both kinds of request end in send, which decides the outcome in a
 * fixed order: transport error, then a status other than 200, then the parsed body. The caller's
 * parameters pass through withAddedParameters and formText on the way out, and the body passes
 * through readReply on the way in. Cookies have a second life beside the request path: a reply
 * that sets one triggers saveCookies, and the archive takes effect again only when loadCookies is
 * called.
 */
#include "app/publisher/CorvNetwork.h"

#include "app/CorvLog.h"
#include "app/publisher/CorvSuperSDKTools.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/CookieStorage.h"
#include "platform/net/HttpCookie.h"
#include "platform/security/crypto.h"

namespace app {

namespace {

platform::HttpHeaders headerFields(const platform::Value& dictionary) {
  platform::HttpHeaders fields;
  for (const auto& [name, value] : dictionary.asDictionary()) fields.add(name, value.description());
  return fields;
}

}  // namespace

platform::Value CorvNetwork::headers() {
  return platform::Value{{"deviceId", ""}, {"AppId", ""}, {"Authorization", getAuthorization()}};
}

std::string CorvNetwork::formText(const platform::Value& dic) {
  std::string text;
  for (const auto& [key, value] : dic.asDictionary()) {
    // The separator goes in front of each pair but the first, so a=1 and b=2 give "a=1&b=2" with
    // no stray "&" at either end.
    if (!text.empty()) text += '&';
    text += platform::percentEncode(key, platform::PercentEncodeSet::FormField) + "=" +
            platform::percentEncode(value.description(), platform::PercentEncodeSet::FormField);
  }
  return text;
}

platform::Bytes CorvNetwork::turnParamDataWithDic(const platform::Value& dic) {
  std::string text = formText(dic);
  corvLog("parameters: " + text);
  return platform::toBytes(text);
}

std::string CorvNetwork::handleParameter(const platform::Value& parameter, std::string_view url) {
  std::string text(url);
  if (!parameter.empty()) text += "?" + formText(parameter);
  // This second pass must leave existing escapes alone, because formText has already encoded the
  // pairs. A value "x&y" arrives here as "x%26y" and stays so; escaping the "%" again would send
  // "x%2526y", which decodes to the wrong text.
  return platform::percentEncode(text, platform::PercentEncodeSet::URLLegalKeepingEscapes);
}

std::string CorvNetwork::hmac(const std::optional<std::string>& text, std::string_view key) {
  // Only an absent text gives "". An empty string is still hashed and yields 64 digits.
  if (!text) return "";
  return platform::Crypto::toHex(platform::Crypto::hmacSha256(key, *text));
}

platform::Value CorvNetwork::withAddedParameters(const platform::Value& parameter) {
  // Anything but a dictionary is replaced by an empty one, so the two fields below are sent even
  // when the caller passes no parameters. They are set last and therefore win over a caller's own
  // "source_type" or "deviceid".
  platform::Value all = parameter.isDictionary() ? parameter : platform::Value::dictionary();
  all.set("source_type", "ios");
  // Reading the id can also ask the player for tracking permission, so building a request has that
  // side effect.
  all.set("deviceid", CorvSuperSDKTools::loadIDFA());
  return all;
}

// For example, {"code": 3, "data": {"a": 1}, "msg": "no"} gives the payload {"a": 1}, code 3 and
// info {"message": "no"}. Without "data" the payload is the whole object, envelope fields
// included.
CorvNetwork::Reply CorvNetwork::readReply(const platform::Bytes& body) {
  Reply reply;
  std::string text = platform::toString(body);
  auto json = platform::Value::fromJSON(text);
  // Only an object carries the envelope; any other JSON (an array, a bare string or
  // number) says as little as text that does not parse, and is read the same way.
  if (!json || !json->isDictionary()) {
    // Bytes that are not valid UTF-8 leave the payload at its default. The code stays 0 in this
    // branch too, so a caller that must tell plain text from a success has to look at the object
    // field.
    if (platform::isValidUTF8(text)) reply.payload = platform::Value(std::move(text));
    reply.info = platform::Value();
    return reply;
  }
  // The object is moved into the reply before it is read, and the reference below points at that
  // stored copy; json must not be used after this.
  reply.object = *std::move(json);
  const platform::Value& object = reply.object;
  reply.payload = object.contains("data") ? object["data"] : object;
  reply.code = object["code"].intValue();
  if (object.contains("msg")) reply.info.set("message", object["msg"]);
  return reply;
}

CorvNetwork::Replied CorvNetwork::toReplied(Success success) {
  // An empty callback has to stay empty. Wrapped in the lambda it would look callable to the check
  // in send, and the call inside would then throw.
  if (!success) return nullptr;
  return [success = std::move(success)](const Reply& reply) { success(reply.payload, reply.code, reply.info); };
}

std::optional<platform::HttpClient::TaskId> CorvNetwork::corvPOSTRequest(const std::optional<std::string>& url,
                                                                         const platform::Value& parameter,
                                                                         Success success, Failure failure) {
  return corvPOSTReply(url, parameter, toReplied(std::move(success)), std::move(failure));
}

std::optional<platform::HttpClient::TaskId> CorvNetwork::corvPOSTReply(const std::optional<std::string>& url,
                                                                       const platform::Value& parameter,
                                                                       Replied replied, Failure failure) {
  CORV_ASSERT_MAIN_THREAD();
  if (!url || url->empty()) {
    corvLog("POST without a URL, nothing sent");
    return std::nullopt;
  }
  platform::Value fields = headers();
  fields.set("Content-Type", "application/x-www-form-urlencoded");
  platform::HttpRequest request("POST", *url);
  request.headers = headerFields(fields);
  // Added to the form type, as the platform joins a second value of a field.
  request.headers.set("Content-Type", "application/x-www-form-urlencoded,text/html");
  request.timeout = kTimeout;
  // The body is built after the URL check, so a call without a URL neither asks for tracking
  // permission nor logs parameters.
  request.body = turnParamDataWithDic(withAddedParameters(parameter));
  return send(std::move(request), std::move(replied), std::move(failure));
}

std::optional<platform::HttpClient::TaskId> CorvNetwork::corvGETRequest(const std::optional<std::string>& url,
                                                                        const platform::Value& parameter,
                                                                        Success success, Failure failure) {
  CORV_ASSERT_MAIN_THREAD();
  if (!url || url->empty()) {
    corvLog("GET without a URL, nothing sent");
    return std::nullopt;
  }
  // The query is never empty here, since withAddedParameters puts in two fields. Unlike a POST,
  // whose URL is used as given, the URL of a GET is escaped together with its query.
  platform::HttpRequest request("GET", handleParameter(withAddedParameters(parameter), *url));
  // A GET does not start from headers(), so no deviceId, AppId or Authorization field is set for
  // it.
  request.headers.set("Content-Type",
                      "text/html,application/json,text/javascript,text/json,application/x-www-form-urlencoded");
  request.headers.set("Accept", "application/json");
  request.timeout = kTimeout;
  return send(std::move(request), toReplied(std::move(success)), std::move(failure));
}

std::optional<platform::HttpClient::TaskId> CorvNetwork::send(platform::HttpRequest request, Replied replied,
                                                              Failure failure) {
  // The lambda takes over both callbacks and keeps them until the reply is in. At most one of them
  // runs for a result, and an empty one is skipped.
  return platform::HttpClient::shared().send(
      std::move(request), platform::mainQueue(),
      [replied = std::move(replied), failure = std::move(failure)](const platform::HttpResult& result) {
        // The request accepts every status, so an error here is the transport's.
        if (result.error) {
          corvLog("request failed: " + result.error->description);
          if (failure)
            failure(platform::Error{result.error->domain, result.error->codeValue(), result.error->description});
          return;
        }
        const platform::HttpResponse& response = result.response;
        // This comes before the status check so that a cookie set by, say, a 403 reply is archived
        // as well.
        if (response.headers.contains("Set-Cookie")) saveCookies();
        if (response.status != 200) {
          // The status doubles as the error code: a 404 gives code 404 with an empty description.
          // Other 2xx statuses, such as 204, also end here.
          if (failure) failure(platform::Error{kStatusErrorDomain, response.status, ""});
          return;
        }
        if (replied) replied(readReply(response.body));
      });
}

void CorvNetwork::saveCookies() {
  platform::Value all = platform::Value::array();
  // The whole shared storage is archived, not just the cookies of the last reply, so the stored
  // copy is replaced rather than added to.
  for (const platform::HttpCookie& cookie : platform::CookieStorage::shared().cookies()) all.push(cookie.properties());
  auto archived = platform::KeyedArchive::archive(all);
  if (!archived) {
    corvLog("cookies not archived: " + archived.error().description);
    // Leaving here keeps the previously stored archive in place.
    return;
  }
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObject(platform::Value(std::move(*archived)), kCookieKey);
  defaults.synchronize();
}

void CorvNetwork::loadCookies() {
  auto& storage = platform::CookieStorage::shared();
  // The policy is set ahead of the early returns, so it holds on a first launch too, when nothing
  // has been archived yet.
  storage.setCookieAcceptPolicy(platform::CookieAcceptPolicy::Always);
  auto data = platform::UserDefaults::standardUserDefaults().dataForKey(kCookieKey);
  if (!data) return;
  auto cookies = platform::KeyedArchive::unarchive(*data);
  if (!cookies) {
    corvLog("stored cookies unreadable: " + cookies.error().description);
    return;
  }
  // An entry that does not form a cookie is skipped and the rest are still restored.
  for (const platform::Value& properties : cookies->asArray())
    if (auto cookie = platform::HttpCookie::fromProperties(properties)) storage.setCookie(*cookie);
}

// Both copies have to go: with the archive left in the defaults, the next loadCookies would bring
// the cookies back.
void CorvNetwork::removeCookies() {
  platform::CookieStorage::shared().deleteAllCookies();
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.removeObjectForKey(kCookieKey);
  defaults.synchronize();
}

}  // namespace app
