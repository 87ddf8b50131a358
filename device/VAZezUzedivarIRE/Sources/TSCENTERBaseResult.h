// TSCENTERBaseResult: what every answer of the security-token service carries: whether
// the call succeeded and the service's result code. A new result has not succeeded.
// Plain data: not safe to mutate concurrently.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/rpc/GWClass.h"
#include "device/rpc/GWModel.h"

namespace device {

class TSCENTERBaseResult : public GWModelOf<TSCENTERBaseResult> {
 public:
  static constexpr std::string_view kClassName = "TSCENTERBaseResult";
  static const GWClass& gwClass();

  bool success = false;
  std::optional<std::string> resultCode;
};

}  // namespace device
