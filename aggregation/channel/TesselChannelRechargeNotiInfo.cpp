/*
 * Fills a payment result with defaults and turns it into the dictionary that is posted, mapping
 * the state to an error code.
 */
#include "aggregation/channel/TesselChannelRechargeNotiInfo.h"

namespace aggregation {

TesselChannelRechargeNotiInfo TesselChannelRechargeNotiInfo::info() {
  TesselChannelRechargeNotiInfo payload;
  payload.state = kStatePaid;
  payload.message = "recharge message";
  // Empty texts count as present, so these keys are sent unless a caller resets the field to none.
  payload.tesselSDKOrderID = "";
  payload.cpOrderID = "";
  payload.channelSDKOrderID = "";
  return payload;
}

platform::Value TesselChannelRechargeNotiInfo::getNotifyDic() const {
  platform::Value dic = platform::Value::dictionary();
  auto put = [&dic](const char* key, const std::optional<std::string>& text) {
    if (text) dic.set(key, *text);
  };
  put("msg", message);
  put("orderId", tesselSDKOrderID);
  put("cpOrderId", cpOrderID);
  put("sdkOrderId", channelSDKOrderID);
  // State 1 gives 0, 2 gives -32, and 3 or the default 0 gives -31.
  dic.set("error", state == kStatePaid ? 0 : state == kStateCancelled ? -32 : -31);
  return dic;
}

}  // namespace aggregation
