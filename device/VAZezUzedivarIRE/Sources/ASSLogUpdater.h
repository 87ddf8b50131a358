// ASSLogUpdater: uploads one packed error-log file through the gateway operation
// "orvipay.security.errorLog.collect" (no compression, no activity indicator). Only
// the exact result text {"success":true} confirms the upload; any other answer, a
// failure or no answer within the wait limit does not. One per upload; thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "device/VAZezUzedivarIRE/Sources/ASSRPCUpdater.h"
#include "platform/dispatch/Clock.h"

namespace device {

class ASSLogUpdater {
 public:
  static constexpr std::string_view kSuccessText = R"({"success":true})";

  explicit ASSLogUpdater(platform::Duration waitLimit = ASSRPCUpdater::kWaitLimit) : waitLimit_(waitLimit) {}

  bool updateLog(const std::string& payload);

 private:
  platform::Duration waitLimit_;
};

}  // namespace device
