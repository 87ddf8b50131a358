// GWRpcException: what a synchronous gateway call raises on any failure (gateway, HTTP,
// transport or decoding): always named "GWRpcException", with the error's code, its
// localized description as the reason, its user info, the transport error behind it (if
// any) and the operation that failed. The one exception type the RPC layer raises.
// A value: safe to copy and to hand to another thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "device/rpc/GWRpcError.h"
#include "platform/foundation/Value.h"

namespace device {

class GWRpcOperation;

class GWRpcException : public std::runtime_error {
 public:
  static constexpr const char* kName = "GWRpcException";
  static constexpr const char* kUnknownReason = "发生未知错误";

  // A missing reason becomes "发生未知错误".
  static GWRpcException exceptionWithName(std::string name, std::optional<std::string> reason,
                                          platform::Value userInfo, std::int32_t code);
  [[noreturn]] static void raise(std::int32_t code, std::optional<std::string> message);
  [[noreturn]] static void raise(std::int32_t code, std::optional<std::string> message, platform::Value userInfo);
  // How the client raises a failed operation's error.
  static GWRpcException fromError(const GWRpcError& error, std::shared_ptr<GWRpcOperation> operation);

  const std::string& name() const { return name_; }
  std::string reason() const { return what(); }
  std::int32_t code() const { return code_; }
  const platform::Value& userInfo() const { return userInfo_; }
  // The user-info entry "kGWRpcErrorCauseError", when the failure was the transport's.
  const std::shared_ptr<const GWRpcError>& cause() const { return cause_; }
  // The user-info entry "operation".
  const std::shared_ptr<GWRpcOperation>& operation() const { return operation_; }

 private:
  GWRpcException(std::string name, std::string reason, platform::Value userInfo, std::int32_t code)
      : std::runtime_error(reason), name_(std::move(name)), code_(code), userInfo_(std::move(userInfo)) {}

  std::string name_;
  std::int32_t code_;
  platform::Value userInfo_;
  std::shared_ptr<const GWRpcError> cause_;
  std::shared_ptr<GWRpcOperation> operation_;
};

}  // namespace device
