// WCPayError: why a payment that left the pay screen did not succeed, as the result
// panel and the game's failure callback see it: a domain that is the reason text
// ("支付失败", "支付失败,用户取消支付"), a code (the wallet's status as an integer, or 1
// for a Wx payment not yet confirmed) and the wallet's memo under "ErrorInfo"
// when there is one. Plain value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace channel {

struct WCPayError {
  static constexpr const char* kFailedDomain = "支付失败";
  static constexpr const char* kCancelledDomain = "支付失败,用户取消支付";

  std::string domain;
  std::int64_t code = 0;
  std::optional<std::string> errorInfo;  // user info "ErrorInfo"; none when the error has no user info

  bool operator==(const WCPayError&) const = default;
};

}  // namespace channel
