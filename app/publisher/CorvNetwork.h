// CorvNetwork: the small HTTP client of the publisher's own server (its login and
// order endpoints). A request posts its parameters as a form body, with "source_type"
// "ios" and the advertising id under "deviceid" added to them, and reads the reply
// envelope {"code", "data", "msg"}; a reply that is not a JSON object is taken as
// plain text (a login endpoint may answer with the bare game URL). Cookies the server
// sets live in the shared cookie storage, and a copy of them is archived in the user
// defaults under "ZSDKCookie" after each reply that set one. Callbacks always run on
// the main queue. Class operations only; call them on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"

namespace app {

class CorvNetwork {
 public:
  static constexpr const char* kCookieKey = "ZSDKCookie";
  // The domain of the error a reply status other than 200 gives (its code is the status).
  static constexpr const char* kStatusErrorDomain = "No domain";
  static constexpr platform::Duration kTimeout = platform::seconds(10);

  // The payload ("data", or the whole reply when it has none; the text of a reply
  // that is not a JSON object), the publisher's code (0 is success) and an info
  // dictionary holding "message" when the reply had "msg".
  using Success = std::function<void(const platform::Value& payload, int code, const platform::Value& info)>;
  using Failure = std::function<void(const platform::Error& error)>;

  // A reply body as the callbacks see it.
  struct Reply {
    platform::Value payload;
    int code = 0;
    platform::Value info = platform::Value::dictionary();
    // The reply object as it came; none when the reply was no JSON object. What a caller
    // reads that must not take a reply that says nothing for a success (code 0).
    platform::Value object;
  };
  using Replied = std::function<void(const Reply& reply)>;

  // Posts the form and returns the request's id; none (logged, and no callback runs)
  // when the URL is missing or empty.
  static std::optional<platform::HttpClient::TaskId> corvPOSTRequest(const std::optional<std::string>& url,
                                                                     const platform::Value& parameter, Success success,
                                                                     Failure failure);
  // The same, handing the whole reading of the reply to `replied`.
  static std::optional<platform::HttpClient::TaskId> corvPOSTReply(const std::optional<std::string>& url,
                                                                   const platform::Value& parameter, Replied replied,
                                                                   Failure failure);
  // The same with method GET and the parameters in the URL's query.
  static std::optional<platform::HttpClient::TaskId> corvGETRequest(const std::optional<std::string>& url,
                                                                    const platform::Value& parameter, Success success,
                                                                    Failure failure);

  // {"deviceId": "", "AppId": "", "Authorization": getAuthorization()}.
  static platform::Value headers();
  static std::string getAuthorization() { return ""; }
  // "k=v&k2=v2": each key and value ("%@" text) percent-encoded once, so a value
  // holding "&", "=", "+" or non-ASCII text arrives as it was; "" for no pairs.
  static std::string formText(const platform::Value& dic);
  // formText as UTF-8 bytes; logs the text.
  static platform::Bytes turnParamDataWithDic(const platform::Value& dic);
  // `url` with "?" and the form text of the parameters appended (when there are any),
  // then escaped as a typed URL is, keeping existing escapes and the fragment.
  static std::string handleParameter(const platform::Value& parameter, std::string_view url);
  // HMAC-SHA256 as 64 lower-case hex digits; "" when there is no text.
  static std::string hmac(const std::optional<std::string>& text, std::string_view key);

  // How a reply body reads: JSON objects by the envelope, anything else as text.
  static Reply readReply(const platform::Bytes& body);

  static void saveCookies();
  // Puts the archived cookies back into the shared storage and accepts every cookie.
  static void loadCookies();
  static void removeCookies();

 private:
  static std::optional<platform::HttpClient::TaskId> send(platform::HttpRequest request, Replied replied,
                                                          Failure failure);
  static Replied toReplied(Success success);
  static platform::Value withAddedParameters(const platform::Value& parameter);
};

}  // namespace app
