// WCPayPending: the payment under way, one per process: what the game asked for at the
// pay entry (role, server, amount, product texts, extra data), the two result callbacks
// kept for it, and the price state the pay screen works on (coupon base, amount to pay,
// the picked coupon). A new entry replaces it; closing the pay screen clears the price
// state and keeps the rest, so a result that comes after the close still reports the
// amount the game gave. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace channel {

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

  // A new payment: every amount field takes the amount; the picked coupon stays as it is.
  void begin(std::string roleId, std::string serverId, std::string amount, std::string cpExtend,
             std::string productName, std::string productDesc, Success success, Failure failure);
  // The screen has closed.
  void clearPrice();
};

}  // namespace channel
