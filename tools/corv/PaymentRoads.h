// The demo's payment roads through the Orvipay SDK: an order paid in the wallet app,
// and, with no wallet on the device, the same order sent by the cashier gateway to the
// in-app H5 cashier and paid there. Runs inside the demo's launched application.
#pragma once

#include <string>

namespace sim {
class H5CashierSite;
class MobileGatewaySim;
}  // namespace sim

namespace corv {

// The return URL scheme the demo's application registers.
inline constexpr const char* kDemoScheme = "corvgame";

// True when both payments ended with "9000".
bool playPaymentRoads(sim::MobileGatewaySim& gateway, sim::H5CashierSite& site);

}  // namespace corv
