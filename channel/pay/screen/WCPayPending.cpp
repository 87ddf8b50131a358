/*
 * Keeps the payment under way and hands each sent payment its own callbacks. begin fills the
 * shared state, ofPending copies the callbacks and amount out of it, and succeed or fail then
 * passes one result on through claim.
 */
#include "channel/pay/screen/WCPayPending.h"

#include <utility>

#include "channel/core/VorlixLog.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"

namespace channel {

WCPayPending& WCPayPending::shared() { return platform::Process::current().singleton<WCPayPending>(); }

void WCPayPending::begin(std::string role, std::string server, std::string money, std::string extend,
                         std::string name, std::string desc, Success onSuccess, Failure onFailure) {
  roleId = std::move(role);
  serverId = std::move(server);
  amount = std::move(money);
  // Copied from the member, because money has been moved from by now.
  couponBase = amount;
  amountToPay = amount;
  cpExtend = std::move(extend);
  productName = std::move(name);
  productDesc = std::move(desc);
  success = std::move(onSuccess);
  failure = std::move(onFailure);
  cid.reset();
  couponMoney.reset();
}

void WCPayPending::clearPrice() {
  amountToPay.clear();
  couponBase.clear();
  cid.reset();
  couponMoney.reset();
}

std::shared_ptr<WCPayGameCallbacks> WCPayGameCallbacks::ofPending() {
  const WCPayPending& pending = WCPayPending::shared();
  // These are copies, so a later begin, which overwrites the pending payment, does not redirect
  // this payment's result.
  return std::make_shared<WCPayGameCallbacks>(pending.success, pending.failure, pending.amount);
}

WCPayGameCallbacks::WCPayGameCallbacks(WCPayPending::Success success, WCPayPending::Failure failure, std::string amount)
    : success_(std::move(success)), failure_(std::move(failure)), amount_(std::move(amount)) {}

bool WCPayGameCallbacks::claim(const std::string& text) {
  CORV_ASSERT_MAIN_THREAD();
  if (reported_) {
    vorlixLog("WCPayVC", "the payment was already reported; this result reaches no one: " + text);
    return false;
  }
  // Set before the caller runs the callback, so a second result reported from inside the callback
  // is dropped too.
  reported_ = true;
  return true;
}

void WCPayGameCallbacks::succeed(const std::string& text) {
  if (!claim(text)) return;
  // A missing callback still uses up the one report.
  if (success_) success_(text, amount_);
}

void WCPayGameCallbacks::fail(const std::string& text, const std::string& code) {
  if (!claim(text)) return;
  if (failure_) failure_(text, code, amount_);
}

}  // namespace channel
