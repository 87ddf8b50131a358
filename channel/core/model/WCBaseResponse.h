// WCBaseResponse: the base of the small objects the channel SDK's API operations hand
// to their callers, read from a decoded reply dictionary. Text fields hold the reply's
// value in its text form (a number 1 reads "1"), and are empty when the key is missing
// or holds something else. Plain values: copy freely; not thread-safe to mutate.
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace channel {

class WCBaseResponse {
 public:
  std::string code;    // the envelope's status
  std::string mesage;  // the reply's message

  // An empty response, whatever the dictionary holds.
  static WCBaseResponse responseWithDic(const platform::Value& dic);

 protected:
  static std::string textOf(const platform::Value& dic, std::string_view key) { return dic[key].stringValue(); }
  // The platform's truth test of a reply value ("1", "true", "YES", a non-zero number).
  static bool truthOf(const platform::Value& dic, std::string_view key) { return dic[key].boolValue(); }
};

}  // namespace channel
