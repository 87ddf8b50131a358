// TSCENTERDeviceDataReportResult: the answer to a fingerprint report: the device's sdid
// and token, the server's time, and the switches it sends (wkey, bug-track and the
// app-list version). Each text is missing unless the answer held it as JSON text.
// Plain data: not safe to mutate concurrently.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/VAZezUzedivarIRE/Sources/TSCENTERBaseResult.h"

namespace device {

class TSCENTERDeviceDataReportResult : public GWModelOf<TSCENTERDeviceDataReportResult, TSCENTERBaseResult> {
 public:
  static constexpr std::string_view kClassName = "TSCENTERDeviceDataReportResult";
  static const GWClass& gwClass();

  std::optional<std::string> sdid;
  std::optional<std::string> token;
  std::optional<std::string> currentTime;
  std::optional<std::string> version;
  std::optional<std::string> wkeySwitch;
  std::optional<std::string> bugTrackSwitch;
  std::optional<std::string> appListVer;
};

}  // namespace device
