/*
 * Turns decoded payment requests into stored orders and replies. Each order endpoint reads its
 * keys into a ChannelPayOrder, checks it, and appends it to orders only when nothing refuses it.
 * Game orders start unpaid unless freePayment is on, top-ups always do, and markPaid settles them
 * later, directly or through loadPayPage; wallet payments are deducted and paid at once. The
 * queries answer from the same orders and wallets. Key letters change meaning between endpoints,
 * so a key must be read by the method of its own endpoint.
 */
#include "sim/channel/ChannelPayState.h"

#include <algorithm>

#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"
#include "platform/security/crypto.h"
#include "sim/channel/ChannelReplies.h"

namespace sim {

namespace {

using platform::DecimalNumber;
using platform::Value;

constexpr const char* kOrderPlaced = "下单成功";
constexpr const char* kPaid = "支付成功";
constexpr const char* kFree = "免单成功";

// A non-negative amount, or nothing for text that is none.
std::optional<DecimalNumber> nonNegativeAmount(const std::string& text) {
  // Zero passes this test: a game order or wallet payment of 0 is accepted, while topUp rejects
  // zero itself.
  auto value = DecimalNumber::parse(text);
  if (!value || value->isNegative()) return std::nullopt;
  return *value;
}

// The amount paid in yuan: platform coins count ten to the yuan.
std::string yuanOf(const ChannelPayOrder& order) {
  // A platform-coin payment of 60 becomes 6.00 yuan. A top-up's realMoney is already yuan, so its
  // 60 stays 60.00 whatever its type.
  DecimalNumber value = DecimalNumber::fromString(order.realMoney);
  if (order.type == "ptb" && !order.topUp) value = value.dividing(10).valueOr(value);
  return value.stringWithPlaces(2);
}

std::string pageURL(const ChannelPayContext& at, const std::string& orderNumber) {
  // The order number may be the client's own text, so it is encoded to keep characters such as "&"
  // from altering the query.
  return at.webBase + ChannelPayState::kPayPagePath + "?order=" +
         platform::percentEncode(orderNumber, platform::PercentEncodeSet::Unreserved);
}

// balance is a pointer to member, which lets walletPay run the same check and deduction on
// whichever of the three balances the path selects.
struct WalletKind {
  const char* path;
  const char* type;
  DecimalNumber ChannelWallet::*balance;
  const char* shortMessage;
};

// The wallet each payment path takes from.
std::optional<WalletKind> walletKind(std::string_view path) {
  // The type beside each path lets walletPay refuse a request whose "z" disagrees with its
  // endpoint, such as "ptb" sent to the voucher path.
  static const WalletKind kinds[] = {
      {"TtbpayBillion/ttbnew", "ptb", &ChannelWallet::ptb, "平台币余额不足"},
      {"TtbpayBillion/djqpay", "djq", &ChannelWallet::vouchers, "代金券余额不足"},
      {"TtbpayBillion/starcoinpay", "xb", &ChannelWallet::starCoins, "星币余额不足"},
  };
  for (const WalletKind& kind : kinds)
    if (path == kind.path) return kind;
  return std::nullopt;
}

}  // namespace

const ChannelPayOrder* ChannelPayState::order(std::string_view orderNumber) const {
  for (const ChannelPayOrder& o : orders)
    if (o.orderNumber == orderNumber) return &o;
  return nullptr;
}

// The paid test comes before the credit, so a repeated call returns false and adds no coins twice.
// Settling a top-up of 50 yuan adds 500 coins; a game order only has its flag set.
bool ChannelPayState::markPaid(std::string_view orderNumber) {
  for (ChannelPayOrder& o : orders) {
    if (o.orderNumber != orderNumber) continue;
    if (o.paid) return false;
    o.paid = true;
    if (o.topUp) {
      ChannelWallet& w = wallet(o.userName);
      DecimalNumber coins = DecimalNumber::fromString(o.realMoney).multiplying(10).valueOr(DecimalNumber());
      w.ptb = w.ptb.adding(coins).valueOr(w.ptb);
    }
    return true;
  }
  return false;
}

// The counter rises before use, so at time 1700000000 the first number is S17000000001001 and the
// next one in the same second ends in 1002.
std::string ChannelPayState::nextOrderNumber(const ChannelPayContext& at) {
  return "S" + std::to_string(at.now) + std::to_string(1000 + ++counter_);
}

Value ChannelPayState::payWayList(const Value& p) const {
  // The pay screen names its player ("zz") and reads the balances and discounts; the
  // API's own request names none and reads the rows' "d".
  const bool payScreen = p.contains("zz");
  Value rows = Value::array();
  for (const ChannelPayWayRow& row : payWays) {
    Value r{{"z", row.code}, {"b", row.name}, {"c", row.subsidy}};
    if (!payScreen && !row.detail.isNone()) r.set("d", row.detail);
    rows.push(std::move(r));
  }
  Value reply = codeReply(1, "ok", std::move(rows));
  if (!payScreen) return reply;
  // Looking the wallet up without wallet() keeps the query from creating an entry; an unknown
  // player is shown the default balances.
  ChannelWallet w;
  if (auto it = wallets.find(paramText(p, "zz")); it != wallets.end()) w = it->second;
  reply.set("ttb", w.ptb.description());
  reply.set("djq", w.vouchers.description());
  reply.set("starcoin", w.starCoins.description());
  reply.set("discount", discount);
  reply.set("billion", billion);
  reply.set("b_discount", billionDiscount);
  reply.set("coupon", billionCoupon);
  return reply;
}

// Reads only the keys whose meaning the order endpoints share. The user name is left to the
// callers because its key differs: "c" in gameOrder and topUp, "f" in walletPay.
ChannelPayOrder ChannelPayState::record(const Value& p, std::string_view path, const ChannelPayContext& at) const {
  ChannelPayOrder o;
  o.path = std::string(path);
  o.type = paramText(p, "z");
  o.money = paramText(p, "p");
  o.realMoney = paramText(p, "b");
  o.cid = paramText(p, "cid");
  o.sb = paramText(p, "sb");
  o.discount = paramText(p, "xx");
  o.createdAt = at.now;
  return o;
}

// Here "x" is the client's own order number; in walletPay the same key carries the role and the
// server makes the number.
ChannelPayOrder ChannelPayState::gameOrder(const Value& p, std::string_view path, const ChannelPayContext& at) const {
  ChannelPayOrder o = record(p, path, at);
  o.orderNumber = paramText(p, "x");
  o.userName = paramText(p, "c");
  o.role = paramText(p, "d");
  o.server = paramText(p, "e");
  o.gameId = paramText(p, "f");
  o.subUserName = paramText(p, "tr");
  o.productName = paramText(p, "l");
  o.productDesc = paramText(p, "y");
  o.cpExtend = paramText(p, "n");
  return o;
}

// The first reason found wins, so the refusal switch hides every other one. This must run before
// the order is appended, or the duplicate test would find the order itself. An unpaid earlier
// order also blocks its number.
std::optional<std::string> ChannelPayState::whyRefused(const ChannelPayOrder& o) const {
  if (refusal) return *refusal;
  if (o.userName.empty()) return "用户未登录";
  if (o.orderNumber.empty()) return "缺少订单号";
  if (order(o.orderNumber)) return "订单号重复";
  if (!nonNegativeAmount(o.realMoney)) return "金额错误";
  return std::nullopt;
}

Value ChannelPayState::orvipayOrder(const Value& p, std::string_view path, const ChannelPayContext& at) {
  ChannelPayOrder o = gameOrder(p, path, at);
  if (auto why = whyRefused(o)) return zReply(0, "b", *why);
  // Both flags are set before the append because orders receives a copy; setting them on o
  // afterwards would not reach the stored order. A free order is therefore paid for payResult and
  // payRecords too.
  o.free = o.paid = freePayment;
  orders.push_back(o);
  if (o.free) return zReply(kFreePaymentStatus, "b", kFree);
  Value reply = zReply(1, "b", kOrderPlaced);
  reply.set("c", orderString(o));
  return reply;
}

// Takes the same steps as orvipayOrder, but replies with "code" and "msg" and hands back the pay
// page address instead of a signed string.
Value ChannelPayState::weChatOrder(const Value& p, std::string_view path, const ChannelPayContext& at) {
  ChannelPayOrder o = gameOrder(p, path, at);
  if (auto why = whyRefused(o)) return codeReply(0, *why);
  o.free = o.paid = freePayment;
  orders.push_back(o);
  if (o.free) return codeReply(kFreePaymentStatus, kFree);
  return Value{{"code", 1}, {"msg", kOrderPlaced}, {"data", pageURL(at, o.orderNumber)}};
}

// Replies in the shape of orvipayOrder, with the pay page address in "c" where that one puts the
// order string.
Value ChannelPayState::h5Order(const Value& p, const ChannelPayContext& at) {
  ChannelPayOrder o = gameOrder(p, "H5pay/pay", at);
  if (auto why = whyRefused(o)) return zReply(0, "b", *why);
  o.free = o.paid = freePayment;
  orders.push_back(o);
  if (o.free) return zReply(kFreePaymentStatus, "b", kFree);
  Value reply = zReply(1, "b", kOrderPlaced);
  reply.set("c", pageURL(at, o.orderNumber));
  return reply;
}

// All checks come before the deduction, so a refused payment moves no balance and stores no order.
// The client sends no order number here; it learns the new one from "b" in the reply.
Value ChannelPayState::walletPay(const Value& p, std::string_view path, const ChannelPayContext& at) {
  auto refuse = [](const std::string& m) { return zReply(0, "c", m); };
  ChannelPayOrder o = record(p, path, at);
  o.userName = paramText(p, "f");
  o.role = paramText(p, "x");
  o.server = paramText(p, "h");
  o.gameId = paramText(p, "j");
  o.productName = paramText(p, "k");
  o.productDesc = paramText(p, "l");
  o.cpExtend = paramText(p, "y");
  o.subUserName = paramText(p, "tr");
  std::optional<WalletKind> kind = walletKind(path);
  if (refusal) return refuse(*refusal);
  if (!kind || o.type != kind->type) return refuse("支付方式错误");
  if (o.userName.empty()) return refuse("用户未登录");
  std::optional<DecimalNumber> due = nonNegativeAmount(o.realMoney);
  if (!due) return refuse("金额错误");
  // Both references reach into wallets, so assigning to balance below changes the stored wallet. A
  // player without one gets an empty wallet here and is then refused for any amount above zero.
  ChannelWallet& w = wallet(o.userName);
  DecimalNumber& balance = w.*(kind->balance);
  // The amount is compared in the wallet's own unit: a "ptb" payment of 60 takes 60 coins, which
  // yuanOf later reports as 6.00 yuan. A balance equal to the amount is enough.
  if (balance < *due) return refuse(kind->shortMessage);
  balance = balance.subtracting(*due).valueOr(balance);
  o.orderNumber = nextOrderNumber(at);
  o.paid = true;
  orders.push_back(o);
  Value reply = zReply(1, "c", kPaid);
  reply.set("b", o.orderNumber);
  return reply;
}

Value ChannelPayState::topUp(const Value& p, std::string_view path, const ChannelPayContext& at) {
  auto refuse = [](const std::string& m) { return zReply(0, "b", m); };
  ChannelPayOrder o = record(p, path, at);
  o.topUp = true;
  // Replaces the "p" value that record read, so both amounts of a top-up are the sum paid in yuan.
  o.money = o.realMoney;
  o.userName = paramText(p, "c");
  o.gameId = paramText(p, "j");
  if (refusal) return refuse(*refusal);
  if (o.userName.empty()) return refuse("用户未登录");
  std::optional<DecimalNumber> yuan = nonNegativeAmount(o.realMoney);
  if (!yuan || yuan->isZero()) return refuse("金额错误");
  // The order is stored unpaid and no coins are added yet; markPaid credits them. freePayment is
  // not consulted for top-ups.
  o.orderNumber = nextOrderNumber(at);
  orders.push_back(o);
  Value reply = zReply(1, "b", kOrderPlaced);
  // Only type "ovp" gets a signed order string; every other type gets the pay page address.
  reply.set("c", o.type == "ovp" ? orderString(o) : pageURL(at, o.orderNumber));
  return reply;
}

Value ChannelPayState::payResult(const Value& p) const {
  const std::string user = paramText(p, "z");
  const std::string number = paramText(p, "x");
  const ChannelPayOrder* found = nullptr;
  if (!number.empty()) {
    found = order(number);
  } else {
    // A client that names no order asks about the player's newest Wx order.
    for (auto it = orders.rbegin(); it != orders.rend() && !found; ++it)
      if (it->userName == user && it->type == "wx" && !it->topUp) found = &*it;
  }
  // An order of another player gets the same answer as a missing one, so both the number and the
  // user must fit.
  if (!found || found->userName != user) return zReply(0, "b", "订单不存在");
  return found->paid ? zReply(1, "b", kPaid) : zReply(0, "b", "未支付");
}

Value ChannelPayState::ptbBalance(const Value& p) const {
  const std::string user = paramText(p, "b");
  if (user.empty()) return zReply(0, "c", "用户不存在");
  auto it = wallets.find(user);
  Value reply = zReply(1, "c", "ok");
  // A named user without a wallet has a balance of 0; only an empty name is an error.
  reply.set("b", it == wallets.end() ? "0" : it->second.ptb.description());
  return reply;
}

Value ChannelPayState::voucherBalance(const Value& p) const {
  const std::string user = paramText(p, "b");
  if (user.empty()) return zReply(0, "c", "用户不存在");
  auto it = wallets.find(user);
  Value reply = zReply(1, "c", "ok");
  reply.set("b", it == wallets.end() ? "0" : it->second.vouchers.description());
  return reply;
}

// Walks the orders from the newest back. Status "1" keeps the paid ones, "0" the unpaid ones, and
// any other text keeps both; a page below 1 reads as 1.
Value ChannelPayState::payRecords(const Value& p) const {
  const std::string user = paramText(p, "z");
  if (user.empty()) return codeReply(0, "用户不存在");
  const std::string status = paramText(p, "c");
  const std::int64_t page = std::max<std::int64_t>(1, p["d"].integerValue());
  Value rows = Value::array();
  std::size_t index = 0;
  const std::size_t first = static_cast<std::size_t>(page - 1) * kRecordsPerPage;
  for (auto it = orders.rbegin(); it != orders.rend(); ++it) {
    if (it->userName != user) continue;
    if ((status == "1" && !it->paid) || (status == "0" && it->paid)) continue;
    // index must count every match, including those skipped. On page 2 first is 10, so matches 0
    // to 9 are passed over and 10 to 19 are kept.
    if (index++ < first || rows.size() >= kRecordsPerPage) continue;
    rows.push(Value{{"z", it->orderNumber},
                    {"b", yuanOf(*it)},
                    {"paytype", it->type},
                    {"create_time", std::to_string(it->createdAt)},
                    {"d", utcTimeText(it->createdAt, "%Y-%m-%d %H:%M:%S")}});
  }
  return codeReply(1, "ok", std::move(rows));
}

Value ChannelPayState::gameDetailReply(const ChannelPayContext& at) const {
  Value data = gameDetail;
  // A gameDetail that is set replaces the default game as a whole; missing keys are not filled in
  // from it.
  if (data.empty())
    data = Value{{"z", at.webBase + "/cdcloud/head/game.png"},
                 {"b", "一款横版动作手游"},
                 {"e", at.webBase + "/cdcloud/download/game"},
                 {"f", "星海征途"}};
  return codeReply(1, "ok", std::move(data));
}

// The load is recorded before the lookup, so payPageLoads also holds unknown numbers.
// leavePayPageUnpaid only holds back the payment: an order that was paid before still answers
// true.
bool ChannelPayState::loadPayPage(const std::string& orderNumber) {
  payPageLoads.push_back(orderNumber);
  const ChannelPayOrder* found = order(orderNumber);
  if (!found) return false;
  if (!found->paid && !leavePayPageUnpaid) markPaid(orderNumber);
  return order(orderNumber)->paid;
}

std::string ChannelPayState::orderString(const ChannelPayOrder& o) const {
  auto field = [](std::string_view value) {
    // Quotes and "&" would end the value early for the readers of the string.
    return platform::percentEncode(value, platform::PercentEncodeSet::Unreserved);
  };
  const std::string subject = o.topUp ? "平台币充值" : o.productName;
  // A vector keeps the pairs in this order, which matters because the signature is taken over the
  // joined text; reordering them changes the sign.
  std::vector<std::pair<std::string, std::string>> pairs = {
      {"partner", partner},
      {"seller_id", partner},
      {"out_trade_no", o.orderNumber},
      {"subject", field(subject)},
      {"body", field(o.topUp ? subject : o.productDesc)},
      {"total_fee", yuanOf(o)},
      {"service", "orvipay.wallet.pay"},
      {"payment_type", "1"},
      {"_input_charset", "utf-8"},
      {"it_b_pay", "30m"},
      {"payment_inst", "ORVIPAYCN"},
  };
  std::string unsignedPart;
  for (const auto& [key, value] : pairs) {
    if (!unsignedPart.empty()) unsignedPart += "&";
    unsignedPart += key + "=\"" + value + "\"";
  }
  // The sign covers everything before "&sign=" with kSignKey appended, and signMatches cuts the
  // string at the same place to recompute it.
  return unsignedPart + "&sign=\"" + platform::Crypto::md5Hex(unsignedPart + kSignKey) + "\"&sign_type=\"MD5\"";
}

// Searches from the end so that the last sign field is the one checked. A string without the
// marker or without a closing quote does not match, and what follows that quote plays no part.
bool ChannelPayState::signMatches(std::string_view orderString) {
  const std::string_view marker = "&sign=\"";
  std::size_t at = orderString.rfind(marker);
  if (at == std::string_view::npos) return false;
  std::string_view rest = orderString.substr(at + marker.size());
  std::size_t end = rest.find('"');
  if (end == std::string_view::npos) return false;
  return std::string(rest.substr(0, end)) ==
         platform::Crypto::md5Hex(std::string(orderString.substr(0, at)) + kSignKey);
}

}  // namespace sim
