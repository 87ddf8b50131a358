// WCPayPlug: the channel SDK's Orvipay pay driver, one per Process (sharedInstance).
// doPay starts a payment: it keeps the caller's block and, for pay way 0, hands the
// signed order of orvipayInfo to the payment SDK with the return scheme
// "VorlixOrviPayScheme<game id>". Every result of that payment, whether it comes back
// by the wallet's "safepay" URL (setOrvipayResultDic, called by VorlixSDK) or only to
// the payment SDK's own callback (its H5 cashier, its refusals), is mapped to
// (pay way, text, error) and reported to the block:
//   "9000" → "充值成功", no error
//   "6001" → "取消充值", domain "支付失败,用户取消支付", code 6001, ErrorInfo = memo
//   other  → "充值失败", domain "支付失败", code = the status as an integer, ErrorInfo = memo
// A payment is reported at most once: a replayed return URL or a late callback reaches
// no game callback again. A refusal of the repeat of the order under way ("5000") is
// only logged: the payment under way goes on and its result still reaches its own
// block. A payment the payment SDK refuses or ends at once leaves the payment it
// superseded pending. A new doPay otherwise replaces the pending payment; one that the
// payment SDK takes in place of an Orvipay payment still waiting for the wallet ends
// that payment as cancelled ("取消充值", code 6001), since its wallet can no longer
// answer to it.
// Main thread only; results the payment SDK delivers on another thread are handled on
// the main queue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "channel/pay/complete/WCPayError.h"
#include "channel/pay/model/OrvipayInfo.h"
#include "platform/foundation/Value.h"

namespace platform {
class Process;
}  // namespace platform

namespace channel {

class WCPayPlug {
 public:
  static constexpr unsigned kPayWayOrvipay = 0;
  static constexpr const char* kPaidText = "充值成功";
  static constexpr const char* kCancelledText = "取消充值";
  static constexpr const char* kFailedText = "充值失败";
  static constexpr const char* kPaidStatus = "9000";
  static constexpr const char* kCancelledStatus = "6001";
  static constexpr const char* kRepeatedOrderStatus = "5000";

  using Block = std::function<void(unsigned payWay, const std::string& text, const std::optional<WCPayError>& error)>;

  // What a result dictionary means for the payment.
  struct Outcome {
    std::string text;
    std::optional<WCPayError> error;
    bool operator==(const Outcome&) const = default;
  };

  explicit WCPayPlug(platform::Process& process);
  static WCPayPlug& sharedInstance();  // the current process's

  unsigned payWay = kPayWayOrvipay;
  OrvipayInfo orvipayInfo;
  // The last result dictionary received.
  const platform::Value& orvipayResultDic() const { return orvipayResultDic_; }
  // The pending payment's block; empty when none was given.
  Block block() const;

  void doPay(Block block);
  // Hands orvipayInfo's signed order to the payment SDK for the pending payment. When the
  // wallet could not find its way back (no game id in WC.plist, or a return scheme the app
  // does not declare in its Info.plist), the payment fails at once with kNoReturnMemo
  // instead of being sent.
  void Orvipay();
  static constexpr const char* kNoReturnStatus = "4000";
  static constexpr const char* kNoReturnMemo = "无法返回游戏，支付未发起";
  // Why the wallet could not return to the game; nothing when it can.
  static std::optional<std::string> noWayBack();
  // The wallet's result for the pending payment: kept, and reported unless the payment
  // was already reported or has no block.
  void setOrvipayResultDic(const platform::Value& result);

  static Outcome outcomeOf(const platform::Value& result);
  // "VorlixOrviPayScheme" followed by ShareVale gameID.
  static std::string returnScheme();

 private:
  struct Payment {
    Block block;
    bool reported = false;
    bool refusedAsRepeat = false;
  };
  void report(const std::shared_ptr<Payment>& payment, const platform::Value& result);
  // What reached the payment SDK's own callback for `payment`.
  void paymentSdkAnswered(const std::shared_ptr<Payment>& payment, const platform::Value& result);

  platform::Value orvipayResultDic_;
  std::shared_ptr<Payment> pending_;
};

}  // namespace channel
