/*
 * Serves the account page: balances and coupons, binding and unbinding a phone, and listing and
 * renaming sub-accounts. Each handler finds the account by the "username" parameter and refuses
 * the request if there is none, then reads or changes the shared ChannelState directly. Phone
 * changes depend on a code issued earlier by ChannelState::smsCode and used up by takeSmsCode.
 * Sub-account rows are joined with the role reports that ChannelState::roleReport has collected.
 */
#include <algorithm>
#include <string>

#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/Unicode.h"
#include "sim/channel/ChannelSim.h"
#include "sim/channel/ChannelReplies.h"

namespace sim {

namespace {

using platform::DecimalNumber;
using platform::Value;

// Counted in UTF-16 units, so a character outside the basic plane takes two of the eight.
// ChannelState::addSubAccount applies the same limit with its own literal, so the two must change
// together.
constexpr std::size_t kMaxNicknameLength = 8;

// Both helpers wrap ChannelState::formReply, where "a" is 0 for a refusal and 1 for success.
Value refused(std::string message) { return ChannelState::formReply(0, std::move(message)); }

Value done(std::string message) { return ChannelState::formReply(1, std::move(message)); }

std::string amountText(const DecimalNumber& value) { return value.stringWithPlaces(2); }

// The bound phone as the page shows it: "138****5678".
std::string maskedPhone(const std::string& phone) {
  // Only an 11-character number is masked; an empty one stays empty. For 13812345678 the first
  // three characters and those from index 7 remain, giving 138****5678. The length check also
  // keeps substr(7) within the text.
  if (phone.size() != 11) return phone;
  return phone.substr(0, 3) + "****" + phone.substr(7);
}

// The usable coupons the sub-account holds for the game: their total and their count.
Value couponSummary(const ChannelCouponState& coupons, const std::string& user, const std::string& sub,
                    const std::string& gid) {
  DecimalNumber total;
  int count = 0;
  for (const auto& held : coupons.held) {
    // A held coupon counts only if account, sub-account and status all match, so coupons of the
    // account's other sub-accounts stay out of the sum.
    if (held.userName != user || held.xiaohaoId != sub || held.status != ChannelCouponStatus::Usable) continue;
    const ChannelCoupon* coupon = coupons.coupon(held.cid);
    // A holding whose coupon is not known, or is not valid in this game, adds to neither the total
    // nor the count.
    if (!coupon || !ChannelCouponState::validIn(*coupon, gid)) continue;
    // The addition can yield no result, in which case the total keeps its last value.
    if (auto sum = total.adding(DecimalNumber::fromString(coupon->couponMoney))) total = *sum;
    ++count;
  }
  return Value{{"money", total.description()}, {"count", count}};
}

int unreadMessages(ChannelState& state, const std::string& user) {
  auto it = state.messages().messages.find(user);
  if (it == state.messages().messages.end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](const auto& m) { return !m.read; }));
}

// "sdkhomexiao/index": the account's card, balances, coupon summary and unread count.
Value home(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  const ChannelAccount* account = state.account(user);
  if (!account) return refused("用户不存在");
  const ChannelProfile card = state.mine().profile(user, state.webBase());
  const ChannelWallet& wallet = state.pay().wallet(user);
  Value uinfo{{"avatar", card.avatar},
              {"vippic", card.vippic},
              {"paypic", card.paypic},
              {"nicename", card.nicename},
              {"user_login", user},
              {"money", amountText(wallet.ptb)},
              {"djq", amountText(wallet.vouchers)},
              {"starcoin", amountText(wallet.starCoins)},
              {"ismobile", account->phone.empty() ? 0 : 1},
              {"mobile", maskedPhone(account->phone)},
              {"id_card", account->realNameStatus == "0" ? 0 : 1},
              {"weidu", unreadMessages(state, user)}};
  // The sub-account and game are used as sent, without a check that they belong to the account; a
  // pair that matches no holding gives a count of 0.
  Value coupon = couponSummary(state.coupons(), user, paramText(p, "xiaohao_id"), paramText(p, "gid"));
  return Value{{"a", 1}, {"b", "获取成功"}, {"c", Value{{"uinfo", uinfo}, {"coupon", coupon}}}};
}

// "Sdkhome/bdtel": binds the phone the bind code (type "4") went to.
Value bindPhone(ChannelState& state, const Value& p) {
  ChannelAccount* account = state.account(paramText(p, "username"));
  if (!account) return refused("用户不存在");
  const std::string phone = paramText(p, "tel");
  if (!ChannelState::isPhone(phone)) return refused("手机号格式错误");
  // The owner is checked here as well as when the code was sent, since another account may have
  // bound the number in between. The account's own number passes this test.
  if (const ChannelAccount* owner = state.accountByPhone(phone); owner && owner != account)
    return refused("该手机号已绑定其他账号");
  // The code is taken last because a successful take uses it up; a refusal above leaves it valid
  // for another try.
  if (!state.takeSmsCode(phone, "4", paramText(p, "newcode"))) return refused("验证码错误或已过期");
  account->phone = phone;
  return done("绑定成功");
}

// "Sdkhome/jiebang": unbinds the account's phone with the unbind code (type "7") sent to it.
Value unbindPhone(ChannelState& state, const Value& p) {
  ChannelAccount* account = state.account(paramText(p, "username"));
  if (!account) return refused("用户不存在");
  if (account->phone.empty()) return refused("该账号未绑定手机号");
  // The code is looked up under the phone stored on the account, not under a number from the
  // request, so a code sent to another phone does not match.
  if (!state.takeSmsCode(account->phone, "7", paramText(p, "code"))) return refused("验证码错误或已过期");
  // With the phone cleared, accountByPhone no longer finds this account, so a password reset
  // through that number is refused until it is bound again.
  account->phone.clear();
  return done("解绑成功");
}

// The role the sub-account last reported, if any.
const ChannelRoleReport* lastRole(const ChannelState& state, const std::string& user, const ChannelSubAccount& sub) {
  const auto& reports = state.roleReports();
  // Reports are appended as they arrive, so walking backwards meets the latest first. The pointer
  // leads into the stored reports and should not be kept once another report may be added.
  for (auto it = reports.rbegin(); it != reports.rend(); ++it)
    if (it->userName == user && it->subUserName == sub.username) return &*it;
  return nullptr;
}

// "Sdkhome/myxiaohao": the account's sub-accounts with their roles.
Value mySubAccounts(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  if (!state.account(user)) return refused("用户不存在");
  Value list = Value::array();
  // The index operator creates an empty list for an account without sub-accounts, so the reply is
  // still a success, with nothing under "c".
  for (const auto& sub : state.data().subAccounts[user]) {
    // Null until the sub-account has reported a role; the role fields are then sent as empty text
    // instead of being left out.
    const ChannelRoleReport* role = lastRole(state, user, sub);
    list.push(Value{{"id", sub.id},
                    {"nickname", sub.nickname},
                    {"username", sub.username},
                    {"lasttime", sub.lastUsed ? "1" : "0"},
                    {"rolename", role ? role->roleName : ""},
                    {"rolelevel", role ? role->roleLevel : ""},
                    {"zonename", role ? role->zoneName : ""}});
  }
  return Value{{"a", 1}, {"b", "获取成功"}, {"c", list}};
}

// "Sdkhome/editxiaohao": renames one of the account's sub-accounts.
Value renameSubAccount(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  if (!state.account(user)) return refused("用户不存在");
  const std::string nickname = paramText(p, "nickname");
  const std::size_t length = platform::lengthInUTF16(nickname);
  if (length < 1 || length > kMaxNicknameLength) return refused("请输入有效字符");
  auto& subs = state.data().subAccounts[user];
  // The sub-account is chosen by its username, such as "xh12", not by its numeric id, and only
  // among those of this account.
  auto chosen =
      std::find_if(subs.begin(), subs.end(), [&](const auto& s) { return s.username == paramText(p, "xiaohao"); });
  if (chosen == subs.end()) return refused("小号不存在");
  // The chosen entry is skipped by address, so saving its present nickname again succeeds. With
  // sub-accounts A and B, renaming A to "B" is refused, while renaming A to "A" is not. Other
  // accounts may use the same nickname.
  for (const auto& sub : subs)
    if (&sub != &*chosen && sub.nickname == nickname) return refused("小号名称已存在");
  chosen->nickname = nickname;
  return done("修改成功");
}

}  // namespace

void ChannelSim::addMineEndpoints() {
  const std::map<std::string, Endpoint> endpoints = {
      {"sdkhomexiao/index", {Transport::Coded, Envelope::AB, "b", &home}},
      {"Sdkhome/bdtel", {Transport::Coded, Envelope::AB, "b", &bindPhone}},
      {"Sdkhome/jiebang", {Transport::Coded, Envelope::AB, "b", &unbindPhone}},
      {"Sdkhome/myxiaohao", {Transport::Coded, Envelope::AB, "b", &mySubAccounts}},
      {"Sdkhome/editxiaohao", {Transport::Coded, Envelope::AB, "b", &renameSubAccount}},
  };
  for (const auto& [path, endpoint] : endpoints) addEndpoint(path, endpoint);
}

}  // namespace sim
