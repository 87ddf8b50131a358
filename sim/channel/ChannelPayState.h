// ChannelPayState: what the simulated channel server keeps for payments (the pay ways
// and discounts it offers, each player's balances, the orders and whether each is
// paid), the switches tests turn (a free payment, a refusal, a Wx page that leaves
// its order unpaid), and the answer of each pay endpoint to its decoded parameters.
// Money is exact decimal text: platform coins as whole coins (1 yuan is 10), vouchers
// and star coins in yuan. An order number is charged at most once.
// Plain data inside ChannelState; ChannelSim serialises every use.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/Value.h"

namespace sim {

// One row of the pay-way list: "z" code, "b" name, "c" 1 when the subsidy may apply, and
// "d" the value the pay-way operation of the API reads from the row with code 2.
struct ChannelPayWayRow {
  int code = 0;
  std::string name{};
  int subsidy = 0;
  platform::Value detail{};
};

struct ChannelWallet {
  platform::DecimalNumber ptb{};        // platform coins
  platform::DecimalNumber vouchers{};   // yuan
  platform::DecimalNumber starCoins{};  // yuan
};

struct ChannelPayOrder {
  std::string orderNumber{};  // the client's "x", or the server's own where none is sent
  std::string path{};         // the endpoint that took it
  std::string type{};         // the request's "z": "ovp", "wx", "ptb", "djq", "xb" or an H5 pay type
  bool topUp = false;         // a platform-coin purchase outside any game order
  std::string userName{}, subUserName{}, gameId{};
  std::string money{}, realMoney{}, cid{}, sb{}, discount{};
  std::string role{}, server{}, productName{}, productDesc{}, cpExtend{};
  bool free = false;  // settled by the server without payment
  bool paid = false;
  std::int64_t createdAt = 0;  // server time, seconds
};

// What an answer needs of the server around it.
struct ChannelPayContext {
  std::int64_t now = 0;
  std::string webBase{};  // "http://127.0.0.1:PORT"
};

struct ChannelPayState {
  static constexpr const char* kPayPagePath = "/wxpay/h5pay";  // "?order=NUMBER": pays that order
  static constexpr const char* kSignKey = "orvipay-sim-key";
  static constexpr int kFreePaymentStatus = 11;
  static constexpr std::size_t kRecordsPerPage = 10;

  std::vector<ChannelPayWayRow> payWays = {
      {1, "平台币", 1, {}}, {4, "代金券", 1, {}}, {10, "星币", 0, {}}, {5, "Orvipay支付", 1, {}}, {6, "微信支付", 1, {}}};
  std::string discount = "1";         // the ordinary discount factor
  bool billion = false;               // the subsidy is offered
  std::string billionDiscount = "1";  // the subsidy's factor
  bool billionCoupon = false;         // the subsidy combines with coupons
  std::map<std::string, ChannelWallet> wallets;  // by user name; none: every balance 0

  // Orders of the Orvipay, Wx and H5 endpoints are settled without payment and
  // answered with status 11.
  bool freePayment = false;
  // Every order, wallet payment and top-up is refused with this message.
  std::optional<std::string> refusal;
  // Loading a pay page leaves its order unpaid (the player left without paying).
  bool leavePayPageUnpaid = false;
  std::string partner = "P4410";  // the Orvipay merchant of the order strings
  platform::Value gameDetail = platform::Value::dictionary();  // "d"'s data; empty: a default game

  std::vector<ChannelPayOrder> orders;
  std::vector<std::string> payPageLoads;  // order numbers, in the order the pages were loaded

  ChannelWallet& wallet(const std::string& userName) { return wallets[userName]; }
  const ChannelPayOrder* order(std::string_view orderNumber) const;
  // Marks the order paid (a top-up credits its coins); false when there is no such order
  // or it was paid already.
  bool markPaid(std::string_view orderNumber);

  // Answers, by endpoint.
  platform::Value payWayList(const platform::Value& p) const;
  platform::Value orvipayOrder(const platform::Value& p, std::string_view path, const ChannelPayContext& at);
  platform::Value weChatOrder(const platform::Value& p, std::string_view path, const ChannelPayContext& at);
  platform::Value h5Order(const platform::Value& p, const ChannelPayContext& at);
  platform::Value walletPay(const platform::Value& p, std::string_view path, const ChannelPayContext& at);
  platform::Value topUp(const platform::Value& p, std::string_view path, const ChannelPayContext& at);
  platform::Value payResult(const platform::Value& p) const;
  platform::Value ptbBalance(const platform::Value& p) const;
  platform::Value voucherBalance(const platform::Value& p) const;
  platform::Value payRecords(const platform::Value& p) const;
  platform::Value gameDetailReply(const ChannelPayContext& at) const;
  // The pay page's outcome: true when the order is (now) paid.
  bool loadPayPage(const std::string& orderNumber);

  // The signed Orvipay order string of an order, in the key="value" form the payment SDK
  // and the wallet read, ending in sign="<MD5 hex>"&sign_type="MD5".
  std::string orderString(const ChannelPayOrder& order) const;
  // Whether the string's sign matches what comes before it.
  static bool signMatches(std::string_view orderString);

 private:
  std::string nextOrderNumber(const ChannelPayContext& at);
  ChannelPayOrder record(const platform::Value& p, std::string_view path, const ChannelPayContext& at) const;
  // An order of the Orvipay, Wx and H5 endpoints, read from their common keys.
  ChannelPayOrder gameOrder(const platform::Value& p, std::string_view path, const ChannelPayContext& at) const;
  std::optional<std::string> whyRefused(const ChannelPayOrder& order) const;
  std::int64_t counter_ = 0;
};

}  // namespace sim
