/*
 * Plays two of the game's own orders through the payment SDK and judges each by the status that
 * comes back. payAndWait sends an order and lets the client run until the callback fills the
 * result; report prints the outcome and makes it pass or fail. A return URL on the game's scheme
 * enters through GameAppDelegate and goes to the same SDK service. The payments run one after the
 * other, with the SDK's repeat guard waited out between them.
 */
#include "tools/corv/PaymentRoads.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "orvipay/entry/VuvazuZOD.h"
#include "orvipay/h5/MQPWebService.h"
#include "orvipay/route/APayRoute.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sim/cashier/CashierPages.h"
#include "sim/cashier/MobileGatewaySim.h"
#include "sim/h5/H5CashierSite.h"
#include "sim/wallet/WalletApp.h"
#include "tools/corv/DemoSteps.h"

namespace corv {

namespace {

constexpr const char* kOrderSubject = "60 gems for 6.00 yuan";

// Pays the order and waits for its result; the optional `during` runs once `ready`
// holds (the payment waits on the player there).
std::optional<platform::Value> payAndWait(const std::string& number, const std::function<bool()>& ready = {},
                                          const std::function<void()>& during = {}) {
  // Shared with the callback, so a result that arrives after the wait has run out still has
  // somewhere to be written.
  auto result = std::make_shared<std::optional<platform::Value>>();
  orvipay::VuvazuZOD::defaultService().payOrder(gameOrder(number), kDemoScheme,
                                                [result](const platform::Value& r) { *result = r; });
  // Without ready the call goes straight to the wait for the result. With it, the order ends as no
  // result when ready does not hold within waitFor's default 20 seconds, and during is not run.
  if (ready) {
    if (!waitFor(ready)) return std::nullopt;
    during();
  }
  waitFor([&] { return result->has_value(); });
  return *result;
}

// Only "9000" passes; a cancelled payment is told in words like the others and still counts as
// false.
bool report(const std::string& road, const std::optional<platform::Value>& result) {
  if (!result) {
    step(road + ": no result");
    return false;
  }
  step(road + ": " + paymentOutcome(*result));
  return (*result)["resultStatus"].stringValue() == "9000";
}

}  // namespace

bool GameAppDelegate::openURL(platform::Application& app, const std::string& url, const platform::Value& options) {
  auto parsed = platform::URL::parse(url);
  // Only corvgame URLs stay here. One whose host is not safepay is answered with false and does
  // not fall back to the shell's handler.
  if (!parsed || parsed->scheme() != kDemoScheme) return app::AppDelegate::openURL(app, url, options);
  if (parsed->host() != "safepay") return false;
  // No callback goes with the URL; the one that fills payAndWait's result was handed over with
  // payOrder.
  orvipay::VuvazuZOD::defaultService().processOrderWithPaymentResult(url, nullptr);
  return true;
}

std::string gameOrderNumber(int n) {
  // Room for any 32-bit int: at worst CORV-, the eleven characters of -2147483648 and the closing
  // zero, 17 bytes in all.
  char number[24];
  std::snprintf(number, sizeof number, "CORV-%04d", n);
  return number;
}

std::string gameOrder(const std::string& number) {
  return R"(partner="PRT4410207"&seller_id="shop@corv.example"&out_trade_no=")" + number +
         R"("&subject="60 gems"&total_fee="6.00"&notify_url="https://corv.example/notify"&service="corv.wallet.pay")";
}

// An unlisted or empty status falls to "ended"; with no memo and no order number either, an empty
// status reads "ended (no status)".
std::string paymentOutcome(const platform::Value& result) {
  const std::string status = result["resultStatus"].stringValue();
  const std::string memo = result["memo"].stringValue();
  std::string words;
  if (status == "9000")
    words = "paid";
  else if (status == "6001")
    words = "cancelled by the player";
  else if (status == "6002")
    words = "failed: the network or the page failed";
  else if (status == "5000")
    words = "refused: the same order again";
  else if (status == "4000")
    words = "failed";
  else
    words = "ended";
  words += " (" + (status.empty() ? std::string("no status") : status) + (memo.empty() ? "" : ", " + memo) + ")";
  const std::string number = sim::orderField(result["result"].stringValue(), "out_trade_no");
  return number.empty() ? words : "order " + number + " " + words;
}

bool playPaymentRoads(sim::MobileGatewaySim& gateway, sim::H5CashierSite& site) {
  bool paid = true;
  {
    // The wallet object lives only in this block, so it is gone when payment 2 tells of a device
    // without one.
    sim::WalletApp wallet(platform::Process::current());
    wallet.setScript({.outcome = sim::WalletApp::Outcome::Paid});
    const std::string number = gameOrderNumber(1);
    step("payment 1: the game pays its own order " + number + ", " + kOrderSubject +
         ", through the payment SDK; the wallet app is installed");
    std::optional<platform::Value> result = payAndWait(number);
    if (!wallet.launches().empty())
      step("the payment SDK opened the wallet app with the signed order; the wallet paid it and opened the game "
           "again with the result");
    // report stands to the left of && so that the outcome is printed even when an earlier payment
    // has failed.
    paid = report("payment 1 (wallet)", result) && paid;
  }
  // The next order may go only after the two-second repeat guard.
  waitFor([] { return !orvipay::VuvazuZOD::defaultService().stopPayIn2S(); }, 5);

  gateway.cashier().setH5CashierURL(site.cashierUrl());
  const std::string number = gameOrderNumber(2);
  step("payment 2: the game pays its own order " + number + ", " + kOrderSubject +
       "; no wallet app on the device, so the payment SDK asks the cashier gateway");
  orvipay::MQPWebService& cashier = *orvipay::VuvazuZOD::defaultService().route()->webService;
  // The page must exist as well as the window: the steps run after this condition use lastPage()
  // without a null check.
  auto opened = [&] { return cashier.isOpen() && site.lastPage() != nullptr; };
  std::optional<platform::Value> result = payAndWait(number, opened, [&] {
    waitFor([] { return false; }, 0.6);  // the cashier slides in
    // The window's view tree is for whoever reads the log, not for the story.
    if (auto key = platform::Application::sharedApplication().keyWindow())
      platform::log(platform::LogLevel::Debug, "corv demo", "the H5 cashier's window:\n" + key->describe());
    step("the gateway opens its H5 cashier on " + shortURL(site.cashierUrl()) + " (\"" + site.lastPage()->title() +
         "\"); the player pays there");
    site.lastPage()->payThroughNativeFunc("9000", "支付成功", "out_trade_no=" + number + "&success=true");
  });
  paid = report("payment 2 (H5 cashier)", result) && paid;
  step("the cashier gateway answered " + std::to_string(gateway.cashier().calls().size()) +
       " requests of the payment SDK");
  return paid;
}

}  // namespace corv
