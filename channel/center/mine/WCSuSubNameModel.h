// WCSuSubNameModel: one sub-account of the sub-account page, filled from a reply
// dictionary whose keys are the property names. Texts take numbers in their text form;
// a missing or other value leaves "". `isShow` is the row's own expanded state, never
// sent or read from the server. Plain value.
#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace channel {

class WCSuSubNameModel {
 public:
  std::string rolename;
  std::string zonename;
  std::string rolelevel;
  std::string lasttime;  // true-ish ("1") for the sub-account used last
  std::string nickname;
  std::string username;  // sent as "xiaohao" when renaming
  bool isShow = false;

  bool isLast() const { return platform::Value(lasttime).boolValue(); }

  static WCSuSubNameModel mj_objectWithKeyValues(const platform::Value& dic);
  // The models of the array's dictionaries; anything else in it, or a value that is
  // not an array, gives none.
  static std::vector<WCSuSubNameModel> mj_objectArrayWithKeyValuesArray(const platform::Value& array);
};

}  // namespace channel
