#include "tools/corv/PaymentRoads.h"

#include <memory>
#include <optional>

#include "orvipay/entry/VuvazuZOD.h"
#include "orvipay/h5/MQPWebService.h"
#include "orvipay/route/APayRoute.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sim/cashier/MobileGatewaySim.h"
#include "sim/h5/H5CashierSite.h"
#include "sim/wallet/WalletApp.h"
#include "tools/corv/DemoSteps.h"

namespace corv {

namespace {

constexpr const char* kOrder =
    R"(partner="PRT4410207"&seller_id="shop@corv.example"&out_trade_no="CORV-0001"&subject="60 gems")"
    R"(&total_fee="6.00"&notify_url="https://corv.example/notify"&service="corv.wallet.pay")";
constexpr const char* kOrderNumber = "CORV-0001";
constexpr const char* kOrderSubject = "60 gems for 6.00 yuan";

// Pays the order and waits for its result; the optional `during` runs once `ready`
// holds (the payment waits on the player there).
std::optional<platform::Value> pay(const std::function<bool()>& ready = {}, const std::function<void()>& during = {}) {
  auto result = std::make_shared<std::optional<platform::Value>>();
  orvipay::VuvazuZOD::defaultService().payOrder(kOrder, kDemoScheme, [result](const platform::Value& r) { *result = r; });
  if (ready) {
    if (!waitFor(ready)) return std::nullopt;
    during();
  }
  waitFor([&] { return result->has_value(); });
  return *result;
}

bool report(const char* road, const std::optional<platform::Value>& result) {
  if (!result) {
    step(std::string(road) + ": no result");
    return false;
  }
  step(std::string(road) + ": result " + result->toJSON());
  return (*result)["resultStatus"].stringValue() == "9000";
}

}  // namespace

bool playPaymentRoads(sim::MobileGatewaySim& gateway, sim::H5CashierSite& site) {
  bool paid = true;
  {
    sim::WalletApp wallet(platform::Process::current());
    wallet.setScript({.outcome = sim::WalletApp::Outcome::Paid});
    step(std::string("payment 1: the wallet app is installed; the game pays order ") + kOrderNumber + ", " +
         kOrderSubject);
    paid = report("payment 1 (wallet)", pay()) && paid;
    if (!wallet.launches().empty()) step("the wallet was opened with " + shortURL(wallet.launches()[0].url));
  }
  // The next order may go only after the two-second repeat guard.
  waitFor([] { return !orvipay::VuvazuZOD::defaultService().stopPayIn2S(); }, 5);

  gateway.cashier().setH5CashierURL(site.cashierUrl());
  step("payment 2: no wallet on the device; the cashier gateway routes the order");
  orvipay::MQPWebService& cashier = *orvipay::VuvazuZOD::defaultService().route()->webService;
  auto opened = [&] { return cashier.isOpen() && site.lastPage() != nullptr; };
  std::optional<platform::Value> result = pay(opened, [&] {
    waitFor([] { return false; }, 0.6);  // the cashier slides in
    // The window's view tree is for whoever reads the log, not for the story.
    if (auto key = platform::Application::sharedApplication().keyWindow())
      platform::log(platform::LogLevel::Debug, "corv demo", "the H5 cashier's window:\n" + key->describe());
    step("the H5 cashier is open on " + shortURL(site.cashierUrl()) + " (\"" + site.lastPage()->title() +
         "\"); the player pays there");
    site.lastPage()->payThroughNativeFunc("9000", "支付成功", "out_trade_no=CORV-0001&success=true");
  });
  paid = report("payment 2 (H5 cashier)", result) && paid;
  step("the gateway saw " + std::to_string(gateway.cashier().calls().size()) + " cashier requests");
  return paid;
}

}  // namespace corv
