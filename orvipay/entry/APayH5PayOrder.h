// APayH5PayOrder: turns the URL of a vendor H5 pay page that the host's web view is
// about to open into an order string the SDK can pay natively, and records the page's
// return URL ("orv_returl") or success page ("orv_succreturl") for the URL-pay result.
// The vendor hosts and the success page come from the build configuration; a host
// that is not configured matches nothing. The URL is outside input: any text gives an
// order or nothing, never a fault. Stateless; thread-safe as far as the given user
// defaults are.
#pragma once

#include <optional>
#include <string>

namespace platform {
class UserDefaults;
}  // namespace platform

namespace orvipay {

class APayBuildConfig;


class APayH5PayOrder {
 public:
  // The order for a page the SDK takes over, or nothing (for an empty URL, or one that
  // is not UTF-8 text or holds NUL, too).
  // Writes the user defaults only when an order is given.
  static std::optional<std::string> fetchOrderInfoFromH5PayUrl(const std::string& url,
                                                               platform::UserDefaults& defaults,
                                                               const APayBuildConfig& config);
};

}  // namespace orvipay
