#include "channel/pay/complete/WCPayPlug.h"

#include <utility>

#include "channel/core/VorlixLog.h"
#include "channel/core/ShareVale.h"
#include "channel/core/VorlixSDK.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"

namespace channel {

namespace {}  // namespace

WCPayPlug::WCPayPlug(platform::Process&) {}

WCPayPlug& WCPayPlug::sharedInstance() { return platform::Process::current().singleton<WCPayPlug>(); }

WCPayPlug::Block WCPayPlug::block() const { return pending_ ? pending_->block : Block{}; }

std::string WCPayPlug::returnScheme() {
  return std::string(VorlixSDK::kSchemePrefix) + ShareVale::sharedInstance().gameID().value_or("");
}

std::optional<std::string> WCPayPlug::noWayBack() {
  if (!ShareVale::sharedInstance().gameID()) return "no game id in WC.plist";
  const std::string scheme = returnScheme();
  if (!platform::Application::sharedApplication().canOpenURL(scheme + "://"))
    return "the app declares no URL scheme " + scheme + " in its Info.plist";
  return std::nullopt;
}

WCPayPlug::Outcome WCPayPlug::outcomeOf(const platform::Value& result) {
  const std::string status = result["resultStatus"].stringValue();
  if (status == kPaidStatus) return {kPaidText, std::nullopt};
  const platform::Value& memo = result["memo"];
  WCPayError error{status == kCancelledStatus ? WCPayError::kCancelledDomain : WCPayError::kFailedDomain,
                   result["resultStatus"].integerValue(),
                   memo.isNoneOrNull() ? std::nullopt : std::optional<std::string>(memo.stringValue())};
  return {status == kCancelledStatus ? kCancelledText : kFailedText, std::move(error)};
}

void WCPayPlug::doPay(Block block) {
  CORV_ASSERT_MAIN_THREAD();
  std::shared_ptr<Payment> superseded = std::exchange(pending_, std::make_shared<Payment>(Payment{std::move(block)}));
  std::shared_ptr<Payment> payment = pending_;
  if (payWay != kPayWayOrvipay) return;
  Orvipay();
  // The payment SDK refuses at once, on this thread: a payment it turned away must not
  // take the result of the one it superseded, which is still under way.
  if (pending_ == payment && (payment->reported || payment->refusedAsRepeat) && superseded && !superseded->reported) {
    pending_ = std::move(superseded);
    return;
  }
  // The payment SDK took the new order in place of the one under way, whose wallet can
  // no longer answer to it: the player left that payment for this one.
  if (superseded && !superseded->reported) {
    vorlixLog("WCPayPlug", "a new payment replaced the one under way, which ends as cancelled");
    superseded->reported = true;
    if (superseded->block)
      superseded->block(payWay, kCancelledText, WCPayError{WCPayError::kCancelledDomain, 6001, std::nullopt});
  }
}

void WCPayPlug::Orvipay() {
  CORV_ASSERT_MAIN_THREAD();
  if (!pending_) pending_ = std::make_shared<Payment>();
  if (std::optional<std::string> why = noWayBack()) {
    // The wallet would pay and then return to a scheme nobody answers: the game would
    // never hear how its payment ended.
    vorlixLog("WCPayPlug", *why + ", so the wallet could not return to the game; the payment is not sent");
    report(pending_, platform::Value{{"resultStatus", kNoReturnStatus}, {"memo", kNoReturnMemo}});
    return;
  }
  std::weak_ptr<Payment> payment = pending_;
  platform::QueuePtr main = platform::mainQueue();
  orvipay::VuvazuZOD::defaultService().payOrder(
      orvipayInfo.signStr, returnScheme(), [payment, main](const platform::Value& result) {
        vorlixLog("WCPayPlug", "回调 = " + result.description());
        auto answered = [payment, result] {
          // The payment was replaced (or the plug ended) since: nobody waits for it.
          if (auto waiting = payment.lock()) WCPayPlug::sharedInstance().paymentSdkAnswered(waiting, result);
        };
        if (main->isCurrent())
          answered();
        else
          main->async(std::move(answered));
      });
}

void WCPayPlug::paymentSdkAnswered(const std::shared_ptr<Payment>& payment, const platform::Value& result) {
  if (result["resultStatus"].stringValue() == kRepeatedOrderStatus) {
    vorlixLog("WCPayPlug", "the payment SDK turned away a repeat of the order under way; that payment goes on");
    payment->refusedAsRepeat = true;
    return;
  }
  report(payment, result);
}

void WCPayPlug::setOrvipayResultDic(const platform::Value& result) {
  CORV_ASSERT_MAIN_THREAD();
  if (!pending_) {
    orvipayResultDic_ = result;
    return;
  }
  report(pending_, result);
}

void WCPayPlug::report(const std::shared_ptr<Payment>& payment, const platform::Value& result) {
  orvipayResultDic_ = result;
  if (!payment->block) return;
  if (payment->reported) {
    vorlixLog("WCPayPlug",
              "the payment's result was already reported; this one reaches no one: " + result.description());
    return;
  }
  payment->reported = true;
  const Outcome outcome = outcomeOf(result);
  // The block may start the next payment, which replaces it.
  Block block = payment->block;
  block(payWay, outcome.text, outcome.error);
}

}  // namespace channel
