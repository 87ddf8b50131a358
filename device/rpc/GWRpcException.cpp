/*
 * Turns error data into the exception that synchronous callers catch. Both raise overloads and
 * fromError go through exceptionWithName, so the fallback reason is applied in one place.
 */
#include "device/rpc/GWRpcException.h"

namespace device {

// Only a missing reason gets the fallback; an empty one stays empty.
GWRpcException GWRpcException::exceptionWithName(std::string name, std::optional<std::string> reason,
                                                 platform::Value userInfo, std::int32_t code) {
  return GWRpcException(std::move(name), reason.value_or(kUnknownReason), std::move(userInfo), code);
}

void GWRpcException::raise(std::int32_t code, std::optional<std::string> message) {
  throw exceptionWithName(kName, std::move(message), platform::Value(), code);
}

void GWRpcException::raise(std::int32_t code, std::optional<std::string> message, platform::Value userInfo) {
  throw exceptionWithName(kName, std::move(message), std::move(userInfo), code);
}

// The code is narrowed to 32 bits, which keeps values such as -999 intact. The exception shares
// ownership of the operation, keeping it alive while a copy exists.
GWRpcException GWRpcException::fromError(const GWRpcError& error, std::shared_ptr<GWRpcOperation> operation) {
  GWRpcException e = exceptionWithName(kName, error.localizedDescription(), error.userInfo,
                                       static_cast<std::int32_t>(error.code));
  e.cause_ = error.cause;
  e.operation_ = std::move(operation);
  return e;
}

}  // namespace device
