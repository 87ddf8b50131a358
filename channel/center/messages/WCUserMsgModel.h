// WCUserMsgModel: one message of the message center, filled from a reply dictionary
// whose keys are the property names, except `msgId`, which the server sends as "id".
// Texts take numbers in their text form; a missing or other value leaves "". Plain value.
#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace channel {

class WCUserMsgModel {
 public:
  platform::Value msgId;  // the message id, as the server gives it
  std::string status;     // read flag, read as a boolean ("1" once read)
  std::string title;      // also the title of the page that shows it
  std::string content;
  std::string addtime;
  std::string url;

  bool isRead() const { return platform::Value(status).boolValue(); }

  static WCUserMsgModel mj_objectWithKeyValues(const platform::Value& dic);
  // The models of the array's dictionaries; anything else in it, or a value that is
  // not an array, gives none.
  static std::vector<WCUserMsgModel> mj_objectArrayWithKeyValuesArray(const platform::Value& array);
};

}  // namespace channel
