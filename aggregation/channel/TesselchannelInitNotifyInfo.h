// TesselchannelInitNotifyInfo: the channel adapter's init report, as the notification
// the aggregation core observes: state 1 is a started channel ("error" 0), any other
// state a failed start ("error" -1). The message stays with the payload; the core reads
// only the code. Built and posted on the main thread, then dropped.
#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"

namespace aggregation {

class TesselchannelInitNotifyInfo {
 public:
  static constexpr const char* kNotificationName = "kTesselTCInitDidFinishedNotification";
  static constexpr std::int64_t kStateSuccess = 1;

  // Both a started channel: state 1, message "init message".
  static TesselchannelInitNotifyInfo info();
  static TesselchannelInitNotifyInfo successInfo();

  std::string getNotifyName() const { return kNotificationName; }
  // {"error", "msg"} by the state.
  platform::Value getNotifyDic() const;

  std::int64_t state = 0;
  std::string message;
};

}  // namespace aggregation
