// TSCENTERAppListCmdRequest: an app-list command request: the device's sdid and token,
// the user id and, on the second request, the scan result. Plain data: not safe to
// mutate concurrently.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/rpc/GWClass.h"
#include "device/rpc/GWModel.h"

namespace device {

class TSCENTERAppListCmdRequest : public GWModelOf<TSCENTERAppListCmdRequest> {
 public:
  static constexpr std::string_view kClassName = "TSCENTERAppListCmdRequest";
  static const GWClass& gwClass();

  std::optional<std::string> os;
  std::optional<std::string> userId;
  std::optional<std::string> sdid;
  std::optional<std::string> token;
  std::optional<std::string> applist;
};

}  // namespace device
