// WCBaseResponse: the base of the small objects the channel SDK's API operations hand
// to their callers, read from a decoded reply dictionary. Text fields are read by the
// envelope's one text reader (WCReplyEnvelope::textOrEmpty). Plain values: copy freely;
// not thread-safe to mutate.
#pragma once

#include <string>
#include <string_view>

#include "channel/core/model/WCReplyEnvelope.h"
#include "platform/foundation/Value.h"

namespace channel {

class WCBaseResponse {
 public:
  std::string code;    // the envelope's status
  std::string mesage;  // the reply's message

  // An empty response, whatever the dictionary holds.
  static WCBaseResponse responseWithDic(const platform::Value& dic);

 protected:
  // The platform's truth test of a reply value ("1", "true", "YES", a non-zero number).
  static bool truthOf(const platform::Value& dic, std::string_view key) { return dic[key].boolValue(); }
};

}  // namespace channel
