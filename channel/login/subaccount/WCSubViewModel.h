// WCSubViewModel: one sub-account of the logged-in account, as the sub-account list
// and the add reply give it. Every field takes the JSON key of its own name except
// `xiaohao_id`, which takes "id". Plain value.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace channel {

class WCSubViewModel {
 public:
  platform::Value xiaohao_id;  // "id", kept as the server gave it (number or text)
  std::string nickname;        // shown in the list
  std::string username;        // the sub-account's user name, handed to the game
  std::string sign;            // login sign handed to the game
  std::string login_time;      // login time handed to the game
  std::string lasttime;        // read as a boolean: the sub-account used last

  bool isLastUsed() const;

  // Field name → JSON key, for the fields whose key differs from their name.
  static std::map<std::string, std::string> mj_replacedKeyFromPropertyName();
  // Texts take numbers in their text form; a missing or other value leaves "".
  static WCSubViewModel mj_objectWithKeyValues(const platform::Value& dic);
  // The dictionaries of the array, in order; anything else in it, or a value that is
  // not an array, gives no model.
  static std::vector<WCSubViewModel> mj_objectArrayWithKeyValuesArray(const platform::Value& array);
};

}  // namespace channel
