/*
 * Builds the report of a started channel and turns a report's state into an observer's dictionary;
 * a default-built payload has state 0, so it reads as a failed start ("error" -1).
 */
#include "aggregation/channel/TesselchannelInitNotifyInfo.h"

namespace aggregation {

TesselchannelInitNotifyInfo TesselchannelInitNotifyInfo::info() {
  TesselchannelInitNotifyInfo payload;
  payload.state = kStateSuccess;
  payload.message = "init message";
  return payload;
}

TesselchannelInitNotifyInfo TesselchannelInitNotifyInfo::successInfo() { return info(); }

platform::Value TesselchannelInitNotifyInfo::getNotifyDic() const {
  if (state == kStateSuccess) return platform::Value{{"error", 0}, {"msg", "channel init success"}};
  return platform::Value{{"error", -1}, {"msg", "channel init fail"}};
}

}  // namespace aggregation
