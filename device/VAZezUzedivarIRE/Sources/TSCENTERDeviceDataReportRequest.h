// TSCENTERDeviceDataReportRequest: the fingerprint report the security module sends to
// its server: the device's current sdid and token, the time of the last good answer,
// the omid token and the fingerprint itself (dataMap, text values). Properties are
// written in declaration order; an unset one (pubSdid and priSdid always) is left out
// of the JSON. Plain data: not safe to mutate concurrently.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "device/rpc/GWClass.h"
#include "device/rpc/GWModel.h"

namespace device {

class TSCENTERDeviceDataReportRequest : public GWModelOf<TSCENTERDeviceDataReportRequest> {
 public:
  static constexpr std::string_view kClassName = "TSCENTERDeviceDataReportRequest";
  static const GWClass& gwClass();

  std::optional<std::string> os;
  std::optional<std::string> sdid;
  std::optional<std::string> pubSdid;
  std::optional<std::string> priSdid;
  std::optional<std::string> token;
  std::optional<std::string> omidToken;
  std::optional<std::string> version;
  std::optional<std::string> lastTime;
  std::optional<std::map<std::string, std::string>> dataMap;
};

}  // namespace device
