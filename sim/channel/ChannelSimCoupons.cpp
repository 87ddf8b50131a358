/*
 * Answers the coupon endpoints: what is on offer, claiming, what a sub-account holds and which
 * held coupons suit an order. The state keeps the coupons on offer apart from the held records,
 * which tie a user, a sub-account and a coupon id to a status. Claims append held records; the
 * other handlers only read and look the coupon's details up by id. Handlers run with the server's
 * mutex held, so nothing can come between a claim's duplicate check and its append.
 */
#include <algorithm>
#include <string>

#include "platform/foundation/DecimalNumber.h"
#include "sim/channel/ChannelPaging.h"
#include "sim/channel/ChannelSim.h"
#include "sim/channel/ChannelReplies.h"

namespace sim {

namespace {

using platform::Value;

// The id arrives as text and is compared as text: "7" matches sub-account 7, while "07" or ""
// matches none.
bool knownSubAccount(const ChannelState& state, const std::string& userName, const std::string& xiaohaoId) {
  auto it = state.data().subAccounts.find(userName);
  if (it == state.data().subAccounts.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [&](const ChannelSubAccount& sub) { return std::to_string(sub.id) == xiaohaoId; });
}

// The coupon centre's and my coupons' row: the keys of the client's coupon record.
Value couponRow(const ChannelCoupon& coupon, bool claimed) {
  // The caller decides the claim flag: the offer list looks it up, and the list of held coupons
  // passes true.
  return Value{{"gamename", coupon.gamename},       {"time", coupon.time},
               {"cid", coupon.cid},                 {"coupon_money", coupon.couponMoney},
               {"pay_money", coupon.payMoney},      {"is_get", claimed ? "1" : "0"},
               {"end_time", coupon.endTime}};
}

// "payxiao/getcoupons": the usable coupons the account's sub-account holds for the
// game, each marked usable for the amount "mm" or not.
Value orderCoupons(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "z");
  // Refusals carry an empty array so that "data" has the same type as in a successful reply.
  if (!state.account(user)) return codeReply(0, "用户不存在", Value::array());
  // Amounts are compared as decimal numbers, so no binary rounding can tip an amount that just
  // meets the minimum.
  auto amount = platform::DecimalNumber::parse(paramText(p, "mm"));
  if (!amount) return codeReply(0, "订单金额错误", Value::array());
  const std::string sub = paramText(p, "xiaohao_id");
  const ChannelCouponState& coupons = state.coupons();
  Value list = Value::array();
  for (const auto& held : coupons.held) {
    if (held.userName != user || held.xiaohaoId != sub || held.status != ChannelCouponStatus::Usable) continue;
    const ChannelCoupon* coupon = coupons.coupon(held.cid);
    // A held record is skipped when its coupon can no longer be found or is not valid for the game
    // in "e".
    if (!coupon || !ChannelCouponState::validIn(*coupon, paramText(p, "e"))) continue;
    auto least = platform::DecimalNumber::parse(coupon->payMoney);
    // The minimum is inclusive: for a coupon with a minimum of 100, an order of 100 gives "1" and
    // one of 99.99 gives "0". A minimum that does not parse also gives "0", and the coupon is
    // still listed.
    const bool usable = least && *amount >= *least;
    list.push(Value{{"gamename", coupon->gamename},
                    {"cid", coupon->cid},
                    {"coupon_name", coupon->name},
                    {"pay_money", coupon->payMoney},
                    {"coupon_money", coupon->couponMoney},
                    {"av_time", coupon->time},
                    {"av", usable ? "1" : "0"},
                    {"gid", coupon->gid}});
  }
  return codeReply(1, "获取成功", list);
}

// "Sdkdetailxiao/couponlists": the game's coupons on offer with the sub-account's claim state.
Value couponList(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  if (!state.account(user)) return ChannelState::formReply(0, "用户不存在");
  const std::string sub = paramText(p, "xiaohao_id");
  Value list = Value::array();
  // Every coupon valid for the game is listed, claimed or not; the claim flag is that of the one
  // sub-account asked about.
  for (const auto& coupon : state.coupons().offered)
    if (ChannelCouponState::validIn(coupon, paramText(p, "gid")))
      list.push(couponRow(coupon, state.coupons().holds(user, sub, coupon.cid)));
  return ChannelState::formReply(1, "获取成功", Value{{"data", list}});
}

// Claims need a sub-account of the account: coupons are held per sub-account.
const char* claimRefusal(ChannelState& state, const std::string& user, const std::string& sub) {
  // Null means that the claim may go on. Otherwise the result is a string literal, which stays
  // valid for the whole run, so callers may keep the pointer.
  if (!state.account(user)) return "用户不存在";
  if (sub.empty()) return "请选择要领取的小号";
  if (!knownSubAccount(state, user, sub)) return "小号不存在";
  return nullptr;
}

Value claimOne(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  const std::string sub = paramText(p, "xiaohao_id");
  if (const char* refusal = claimRefusal(state, user, sub)) return Value{{"a", 0}, {"b", refusal}};
  const std::int64_t cid = p["cid"].integerValue();
  if (!state.coupons().coupon(cid)) return Value{{"a", 0}, {"b", "抵扣券不存在"}};
  // A sub-account can claim a coupon once. Another sub-account of the same user can still claim
  // it, as the check covers user, sub-account and coupon together.
  if (state.coupons().holds(user, sub, cid)) return Value{{"a", 0}, {"b", "该小号已领取过此券"}};
  state.coupons().held.push_back({user, sub, cid, ChannelCouponStatus::Usable});
  return Value{{"a", 1}, {"b", "领取成功"}};
}

Value claimAll(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  const std::string sub = paramText(p, "xiaohao_id");
  if (const char* refusal = claimRefusal(state, user, sub)) return Value{{"a", 0}, {"b", refusal}};
  ChannelCouponState& coupons = state.coupons();
  int claimed = 0;
  // Appending to held inside this loop is harmless because the loop walks the separate list of
  // offers.
  for (const auto& coupon : coupons.offered) {
    // Coupons already held are passed over without failing the request. With three on offer and
    // one held, the first call adds two and succeeds; a second call adds none and is refused
    // below.
    if (!ChannelCouponState::validIn(coupon, paramText(p, "gid")) || coupons.holds(user, sub, coupon.cid)) continue;
    coupons.held.push_back({user, sub, coupon.cid, ChannelCouponStatus::Usable});
    ++claimed;
  }
  if (claimed == 0) return Value{{"a", 0}, {"b", "暂无可领取的抵扣券"}};
  return Value{{"a", 1}, {"b", "领取成功"}};
}

// "Sdkdetailxiao/record" (one coupon) and "allRecord" (every coupon of the game): the
// account's sub-accounts, each "未领" while it has something left to claim.
Value subAccountRecords(ChannelState& state, const Value& p, bool every) {
  const std::string user = paramText(p, "username");
  if (!state.account(user)) return ChannelState::formReply(0, "用户不存在");
  const ChannelCouponState& coupons = state.coupons();
  // Both endpoints reduce to a list of coupon ids, one or all of the game's, and share the loop
  // over sub-accounts.
  std::vector<std::int64_t> cids;
  if (every) {
    for (const auto& coupon : coupons.offered)
      if (ChannelCouponState::validIn(coupon, paramText(p, "gid"))) cids.push_back(coupon.cid);
  } else {
    const std::int64_t cid = p["cid"].integerValue();
    // An unknown id is refused here because no sub-account would hold it, and each would otherwise
    // be shown as able to claim it.
    if (!coupons.coupon(cid)) return ChannelState::formReply(0, "抵扣券不存在");
    cids.push_back(cid);
  }
  Value list = Value::array();
  auto it = state.data().subAccounts.find(user);
  // An account without sub-accounts still gets a successful reply, with an empty list.
  if (it != state.data().subAccounts.end())
    for (const auto& sub : it->second) {
      const std::string id = std::to_string(sub.id);
      // One missing coupon is enough to count as open. A sub-account holding coupon 1 out of 1 and
      // 2 is "未领" for the whole game but "已领" when asked about coupon 1 alone. With no coupons for
      // the game, any_of is false and the status is "已领".
      const bool open =
          std::any_of(cids.begin(), cids.end(), [&](std::int64_t cid) { return !coupons.holds(user, id, cid); });
      list.push(Value{{"id", sub.id}, {"nickname", sub.nickname}, {"status", open ? "未领" : "已领"}});
    }
  return ChannelState::formReply(1, "获取成功", list);
}

// "Sdkhomexiao/mycoupon": one page of the sub-account's coupons in the asked state.
Value myCoupons(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  if (!state.account(user)) return Value{{"a", 0}, {"b", "用户不存在"}};
  const std::string sub = paramText(p, "xiaohao_id");
  const int status = p["status"].intValue();
  const ChannelCouponState& coupons = state.coupons();
  std::vector<Value> rows;
  for (const auto& held : coupons.held) {
    // The requested number is compared with the enum's numeric value, so a number that stands for
    // no status matches nothing and raises no error.
    if (held.userName != user || held.xiaohaoId != sub || static_cast<int>(held.status) != status) continue;
    const ChannelCoupon* coupon = coupons.coupon(held.cid);
    if (coupon && ChannelCouponState::validIn(*coupon, paramText(p, "gid"))) rows.push_back(couponRow(*coupon, true));
  }
  // Filtering is finished before the slice, so "total_page" counts only coupons that can be shown.
  const std::optional<ChannelPage> page = ChannelPage::slice(rows, coupons.pageSize, p);
  if (!page) return ChannelPage::outOfRange();
  return Value{
      {"a", 1}, {"b", "获取成功"}, {"lists", page->rows}, {"now_page", page->page}, {"total_page", page->total}};
}

}  // namespace

// The two record endpoints share one function; their lambdas fix the flag that chooses between a
// single coupon and all of the game's.
void ChannelSim::addCouponEndpoints() {
  const std::map<std::string, Endpoint> endpoints = {
      {"payxiao/getcoupons", {Transport::Coded, Envelope::Code, "msg", &orderCoupons}},
      {"Sdkdetailxiao/couponlists", {Transport::Plain, Envelope::AB, "b", &couponList}},
      {"Sdkdetailxiao/getcoupon", {Transport::Coded, Envelope::AB, "b", &claimOne}},
      {"Sdkdetailxiao/getcouponall", {Transport::Coded, Envelope::AB, "b", &claimAll}},
      {"Sdkdetailxiao/record", {Transport::Plain, Envelope::AB, "b",
                                [](ChannelState& s, const Value& p) { return subAccountRecords(s, p, false); }}},
      {"Sdkdetailxiao/allRecord", {Transport::Plain, Envelope::AB, "b",
                                   [](ChannelState& s, const Value& p) { return subAccountRecords(s, p, true); }}},
      {"Sdkhomexiao/mycoupon", {Transport::Plain, Envelope::AB, "b", &myCoupons}},
  };
  for (const auto& [path, endpoint] : endpoints) addEndpoint(path, endpoint);
}

}  // namespace sim
