// CorvInDelegate: what the facade reports to the game side (the root controller): a
// login's result with its "uid", "token" and "loginUrl", and a logout. Called on the
// main thread.
#pragma once

#include "platform/foundation/Value.h"

namespace app {

class CorvInDelegate {
 public:
  virtual ~CorvInDelegate() = default;
  virtual void loginResult(bool success, const platform::Value& info) = 0;
  virtual void logoutResult() = 0;
};

}  // namespace app
