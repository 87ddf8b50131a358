#include "sim/cashier/MobileGatewaySim.h"

#include "platform/foundation/Strings.h"
#include "sim/cashier/CashierPages.h"

namespace sim {

MobileGatewaySim::MobileGatewaySim(SimServerOptions options, CashierKeyPair keys)
    : GatewaySim(options), cashier_([this](std::string_view path) { return url(path); }, std::move(keys)) {
  route("POST", kPath, [this](const SimRequest& request) {
    return isRpcForm(request) ? GatewaySim::serve(request) : cashier_.serve(request, CashierEndpoint::Gateway);
  });
  route("POST", kLogPath, [this](const SimRequest& request) { return cashier_.serve(request, CashierEndpoint::Log); });
  // The H5 cashier the default pay answer opens shows the order of the newest pay request.
  route("GET", CashierService::kH5CashierPath, [this](const SimRequest&) {
    const auto pays = cashier_.calls(CashierKind::Main);
    const std::string order = pays.empty() ? std::string() : pays.back().param("external_info").stringValue();
    return SimResponse{200, {}, h5CashierPageHTML(order), "text/html; charset=utf-8"};
  });
  route("GET", CashierService::kReturnPagePath, [](const SimRequest&) {
    return SimResponse{200, {}, h5ReturnPageHTML(), "text/html; charset=utf-8"};
  });
}

// The handlers use the cashier service: no request may still run when it goes.
MobileGatewaySim::~MobileGatewaySim() { stop(); }

bool MobileGatewaySim::isRpcForm(const SimRequest& request) {
  std::string type = request.header("Content-Type").value_or("");
  type = type.substr(0, type.find(';'));
  std::erase_if(type, platform::isWhitespace);
  return platform::toLower(type) == "application/x-www-form-urlencoded" || request.body.starts_with("operationType=");
}

}  // namespace sim
