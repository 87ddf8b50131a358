// CorvSuperSDKTools: helpers of the publisher's requests: the query parser that reads
// the game page URL ("uid", the close notice), the advertising id that every request
// carries as "deviceid", and a query builder. Class operations only; main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace app {

class CorvSuperSDKTools {
 public:
  // Logged when the player has not let the app track.
  static constexpr const char* kTrackingRefused = "请在设置-隐私-跟踪中允许App请求跟踪";

  // The query of `url` as a dictionary of strings: none for a missing or empty string,
  // for one without "?" and unless splitting at "?" gives exactly two parts, the
  // second not empty. Pieces split at "&"; a piece with exactly one "=" sets its key
  // (a later one wins), others are skipped. Nothing is percent-decoded, and a
  // fragment stays in the last value.
  static std::optional<platform::Value> dictionaryWithUrlString(const std::optional<std::string>& url);

  // The advertising id when the player allows tracking, else "" (and the refusal is
  // logged). From system 14 on, each call also asks for the permission, which the
  // player answers once; a call made before that answer gets "".
  static std::string loadIDFA();

  // "?k=v&k2=v2" with each key and value percent-encoded once; "?" alone for an empty
  // dictionary; none for no dictionary.
  static std::optional<std::string> keyValueStringWithDict(const platform::Value& dict);
};

}  // namespace app
