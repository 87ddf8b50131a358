// TesselChannelRechargeNotiInfo: the result of a channel payment as the notification
// the aggregation core observes, always under one name: state 1 paid ("error" 0),
// 2 cancelled (-32), anything else failed (-31; the adapter uses 3). It carries the
// aggregation order id, the game's order id and the channel's order id; a missing id
// leaves its key out. Built and posted on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace aggregation {

class TesselChannelRechargeNotiInfo {
 public:
  static constexpr const char* kNotificationName = "kTesselTCRechargeResultNotification";
  static constexpr std::int64_t kStatePaid = 1;
  static constexpr std::int64_t kStateCancelled = 2;
  static constexpr std::int64_t kStateFailed = 3;

  // A paid order: state 1, the three ids empty, message "recharge message".
  static TesselChannelRechargeNotiInfo info();

  std::string getNotifyName() const { return kNotificationName; }
  // "error", "msg", "orderId", "cpOrderId", "sdkOrderId".
  platform::Value getNotifyDic() const;

  std::int64_t state = 0;
  std::optional<std::string> message;
  std::optional<std::string> tesselSDKOrderID;
  std::optional<std::string> cpOrderID;
  std::optional<std::string> channelSDKOrderID;
};

}  // namespace aggregation
