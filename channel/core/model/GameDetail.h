// GameDetail: a game's icon, description, download address and name, read from a
// reply's "data" object; code and mesage stay empty. Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class GameDetail : public WCBaseResponse {
 public:
  std::string iconURL;      // "z"
  std::string desc;         // "b"
  std::string downLoadURL;  // "e"
  std::string gameName;     // "f"

  // From dic["data"]; all empty when "data" is not an object.
  static GameDetail responseWithDic(const platform::Value& dic);
};

}  // namespace channel
