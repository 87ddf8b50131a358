// TSCENTERAppListCmdResult: the answer to an app-list command: the app-scheme list the
// server wants checked and its version. Plain data: not safe to mutate concurrently.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/VAZezUzedivarIRE/Sources/TSCENTERBaseResult.h"

namespace device {

class TSCENTERAppListCmdResult : public GWModelOf<TSCENTERAppListCmdResult, TSCENTERBaseResult> {
 public:
  static constexpr std::string_view kClassName = "TSCENTERAppListCmdResult";
  static const GWClass& gwClass();

  std::optional<std::string> appListData;
  std::optional<std::string> appListVer;
};

}  // namespace device
