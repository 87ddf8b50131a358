// APayWalletLaunch: opening the wallet app directly. It builds the launch URL
// "<wallet scheme>://orvipayclient/?<payload>", whose payload is the escaped JSON
// {"dataString": order, "fromAppUrlScheme": return scheme, "requestType": "SafePay"},
// chooses the wallet schemes to try for an order, and opens the first one an
// installed app takes. Stateless; the opening runs on the main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {
class Application;
}  // namespace platform

namespace orvipay {

class APayWalletLaunch {
 public:
  static std::string payload(std::string_view order, std::string_view fromScheme);
  static std::string launchURL(std::string_view walletScheme, std::string_view payload);
  // The wallet's own schemes for the area (0 mainland, 1 Hong Kong), in trying order.
  static std::vector<std::string> schemesForArea(unsigned long long area);
  // The schemes to try; empty when the order goes to the cashier gateway instead
  // (express-gateway orders, and dynamic launch with no stored schemes to try).
  // storedSchemes is the settings' dynamic-launch array (none when unset).
  static std::vector<std::string> chooseSchemes(bool dynamicLaunch, const platform::Value& storedSchemes,
                                                unsigned long long area, bool expressGateway);
  // Opens the launch URL of the first scheme that an installed app takes; the URL
  // opened, or nothing when none does. Main thread.
  static std::optional<std::string> open(platform::Application& app, const std::vector<std::string>& schemes,
                                         std::string_view payload);
};

}  // namespace orvipay
