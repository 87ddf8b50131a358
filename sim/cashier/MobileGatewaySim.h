// MobileGatewaySim: the whole simulated mobile gateway on one loopback server. The
// gateway path "/mgw.htm" carries two protocols: security RPC forms (a form content
// type, or a body opening with "operationType=") go to the RPC side of GatewaySim;
// every other request there, and every request to the log path "/sdklog.do", goes to
// the cashier side (CashierService). A harness route fault on the gateway path meets
// both protocols before either side sees the request. It also serves the H5 cashier
// page that the default pay answer opens (CashierPages), for the newest pay request's
// order. Thread-safe.
#pragma once

#include <string>

#include "sim/cashier/CashierService.h"
#include "sim/gateway/GatewaySim.h"

namespace sim {

class MobileGatewaySim : public GatewaySim {
 public:
  static constexpr const char* kLogPath = "/sdklog.do";

  explicit MobileGatewaySim(SimServerOptions options = {}, CashierKeyPair keys = CashierKeyPair::builtIn());
  ~MobileGatewaySim() override;

  CashierService& cashier() { return cashier_; }
  std::string logURL() const { return url(kLogPath); }

  static bool isRpcForm(const SimRequest& request);

 private:
  CashierService cashier_;
};

}  // namespace sim
