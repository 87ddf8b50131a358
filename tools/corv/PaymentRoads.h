// The game's own payments through the Orvipay SDK, as the demo plays them and `corv
// run` lets the player start them: an order paid in the wallet app, and, with no
// wallet on the device, the same kind of order sent by the cashier gateway to the
// in-app H5 cashier and paid there. Each payment is an order of its own. Runs inside
// the launched application; main thread only.
#pragma once

#include <string>

#include "app/AppDelegate.h"

namespace platform {
class Value;
}  // namespace platform

namespace sim {
class H5CashierSite;
class MobileGatewaySim;
}  // namespace sim

namespace corv {

// The return URL scheme the game registers for its own payments.
inline constexpr const char* kDemoScheme = "corvgame";

// The game's application delegate, as the shell has it, plus the game's own wallet
// payments: their return URLs come back on kDemoScheme and go straight to the payment
// SDK. Every other URL goes the shell's way (to the aggregation SDK and the channel SDK).
class GameAppDelegate : public app::AppDelegate {
 public:
  bool openURL(platform::Application& app, const std::string& url, const platform::Value& options) override;
};

// The game's order string for the payment SDK: 60 gems for 6.00 yuan, numbered.
std::string gameOrder(const std::string& number);
// "CORV-0001" for 1.
std::string gameOrderNumber(int n);
// What a result of the payment SDK says, in words: "paid (9000, 支付成功)", "cancelled by
// the player (6001, ...)", ..., with the order number the result names.
std::string paymentOutcome(const platform::Value& result);

// The demo's two payments; true when both ended with "9000".
bool playPaymentRoads(sim::MobileGatewaySim& gateway, sim::H5CashierSite& site);

}  // namespace corv
