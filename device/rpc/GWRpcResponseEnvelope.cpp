#include "device/rpc/GWRpcResponseEnvelope.h"

namespace device {

std::variant<platform::Value, GWRpcError> GWRpcResponseEnvelope::parseResponse(
    const platform::HttpResponse* response, const std::optional<std::string>& responseText) {
  if (response && response->status != 200) {
    return GWRpcError::make(0, "服务器返回的 HTTP 状态码: " + std::to_string(response->status), "系统错误，请稍候再试。");
  }
  if (!response || !responseText) return GWRpcError::make(1, "服务端返回的数据为空。", "服务端返回的数据为空。");
  auto parsed = platform::Value::fromJSON(platform::toString(response->body));
  // Anything but an object (a list, a bare number) has no "resultStatus" to read: it is as
  // malformed as text that does not parse.
  if (!parsed || !parsed->isDictionary()) {
    return GWRpcError::make(2, "The response string: " + *responseText, "服务端返回的数据格式不正确。");
  }
  return std::move(*parsed);
}

std::variant<platform::Value, GWRpcError> GWRpcResponseEnvelope::resultOf(const platform::Value& responseJSON) {
  std::int64_t status = responseJSON["resultStatus"].integerValue();
  if (status == kSuccessStatus) return responseJSON["result"];
  std::string memo = responseJSON["memo"].stringValue();
  std::string tips = responseJSON["tips"].stringValue();
  std::string description = !tips.empty() ? tips : !memo.empty() ? memo : std::to_string(static_cast<int>(status));
  return GWRpcError::make(status, memo, description);
}

}  // namespace device
