// The facade's delegate for tests: records the login results and logouts it hears.
#pragma once

#include <utility>
#include <vector>

#include "app/CorvInDelegate.h"

namespace apptest {

class DelegateRecorder : public app::CorvInDelegate {
 public:
  void loginResult(bool success, const platform::Value& info) override { results.emplace_back(success, info); }
  void logoutResult() override { ++logouts; }

  std::vector<std::pair<bool, platform::Value>> results;
  int logouts = 0;
};

}  // namespace apptest
