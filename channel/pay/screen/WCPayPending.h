// WCPayPending: the payment under way, one per process: what the game asked for at the
// pay entry (role, server, amount, product texts, extra data), the two result callbacks
// kept for it, the price state the pay screen works on (coupon base, amount to pay, the
// picked coupon) and the pay screen showing it. A new entry replaces it, coupon
// included; closing the pay screen clears the price state and keeps the rest, so a
// result that comes after the close still reports the amount the game gave.
//
// WCPayGameCallbacks: the game's side of one payment that was sent, taken from the
// pending payment when the player tapped pay. Its result reaches that game call however
// late it comes: after the screen closed, or after a new entry replaced the pending
// payment. It reports once; a second result for the same payment is logged and dropped.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace channel {

class WCPayVC;

class WCPayPending {
 public:
  // (text, amount) and (text, code text, amount).
  using Success = std::function<void(const std::string& text, const std::string& amount)>;
  using Failure = std::function<void(const std::string& text, const std::string& code, const std::string& amount)>;

  static WCPayPending& shared();  // the current process's

  std::string roleId;
  std::string serverId;
  std::string amount;       // as the game gave it; never changed by the screen
  std::string couponBase;   // amount less the picked coupon
  std::string amountToPay;  // coupon base times the discount in force
  std::string cpExtend;
  std::string productName;
  std::string productDesc;
  Success success;
  Failure failure;
  std::optional<std::string> cid;          // the picked coupon's id
  std::optional<std::string> couponMoney;  // and its value
  // The pay screen opened for this payment, while it lives.
  std::weak_ptr<WCPayVC> screen;

  // A new payment: every amount field takes the amount, and no coupon is picked (one
  // picked for an earlier order would be taken off this one's price).
  void begin(std::string roleId, std::string serverId, std::string amount, std::string cpExtend,
             std::string productName, std::string productDesc, Success success, Failure failure);
  // The screen has closed.
  void clearPrice();
};

class WCPayGameCallbacks {
 public:
  // The pending payment's callbacks and amount as they are now.
  static std::shared_ptr<WCPayGameCallbacks> ofPending();
  WCPayGameCallbacks(WCPayPending::Success success, WCPayPending::Failure failure, std::string amount);

  void succeed(const std::string& text);
  void fail(const std::string& text, const std::string& code);
  bool reported() const { return reported_; }

 private:
  // False (logged) when the payment was already reported.
  bool claim(const std::string& text);

  WCPayPending::Success success_;
  WCPayPending::Failure failure_;
  std::string amount_;
  bool reported_ = false;
};

}  // namespace channel
