#include <algorithm>
#include <string>
#include <vector>

#include "sim/channel/ChannelPaging.h"
#include "sim/channel/ChannelSim.h"
#include "sim/channel/ChannelReplies.h"

namespace sim {

namespace {

using platform::Value;

// An empty id is no sub-account chosen; any other must be one of the account's.
bool ownSubAccount(const ChannelState& state, const std::string& userName, const std::string& xiaohaoId) {
  if (xiaohaoId.empty()) return true;
  auto it = state.data().subAccounts.find(userName);
  if (it == state.data().subAccounts.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [&](const ChannelSubAccount& sub) { return std::to_string(sub.id) == xiaohaoId; });
}

// A claimed pack carries its code and how to use it; an unclaimed one keeps its code back.
Value giftRow(const ChannelGift& gift, const ChannelGiftClaim* claim) {
  Value row{{"id", gift.id},
            {"name", gift.name},
            {"status", claim != nullptr},
            {"end_time", gift.endTime},
            {"excerpt", gift.excerpt}};
  if (claim) {
    row.set("code", claim->code);
    row.set("card_context", gift.cardContext);
  }
  return row;
}

// "Sdkdetail1/card": the game's packs of category "lx" as a bare array, each in the
// claim state of the account's sub-account. An unknown account is refused with an
// "a"/"b" object, which is not a list.
Value giftList(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  if (!state.account(user)) return Value{{"a", 0}, {"b", "用户不存在"}};
  const std::string sub = paramText(p, "xiaohao_id");
  if (!ownSubAccount(state, user, sub)) return Value{{"a", 0}, {"b", "小号不存在"}};
  const int lx = p["lx"].intValue();
  Value list = Value::array();
  for (const auto& gift : state.gifts().gifts)
    if (gift.lx == lx && ChannelGiftState::validIn(gift.gid, paramText(p, "gid")))
      list.push(giftRow(gift, state.gifts().claim(user, sub, gift.id)));
  return list;
}

// "Card1/receive": one claim per pack and sub-account; a second is refused.
Value claimGift(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  if (!state.account(user)) return Value{{"a", 0}, {"b", "用户不存在"}};
  const std::string sub = paramText(p, "xiaohao_id");
  if (!ownSubAccount(state, user, sub)) return Value{{"a", 0}, {"b", "小号不存在"}};
  const ChannelGift* gift = state.gifts().gift(p["cardid"].integerValue());
  if (!gift) return Value{{"a", 0}, {"b", "礼包不存在"}};
  if (state.gifts().claim(user, sub, gift->id)) return Value{{"a", 0}, {"b", "您已领取过该礼包"}};
  const ChannelGiftClaim& claim = state.gifts().addClaim(user, sub, *gift);
  return Value{{"a", 1}, {"b", "领取成功"}, {"c", Value{{"code", claim.code}}}};
}

// "Server/lists2": a page of the game's servers, newest first as kept, with "auto".
Value serverList(ChannelState& state, const Value& p) {
  const ChannelGiftState& gifts = state.gifts();
  std::vector<Value> rows;
  for (const auto& server : gifts.servers)
    if (ChannelGiftState::validIn(server.gid, paramText(p, "gid")))
      rows.push_back(Value{
          {"servername", server.servername}, {"day", server.day}, {"hour", server.hour}, {"status", server.open}});
  const std::optional<ChannelPage> page = ChannelPage::slice(rows, gifts.serverPageSize, p);
  if (!page) return ChannelPage::outOfRange();
  return Value{{"auto", gifts.autoOpen}, {"lists", page->rows}, {"now_page", page->page}, {"total_page", page->total}};
}

}  // namespace

void ChannelSim::addGiftEndpoints() {
  const std::map<std::string, Endpoint> endpoints = {
      {"Sdkdetail1/card", {Transport::Plain, Envelope::AB, "b", &giftList}},
      {"Card1/receive", {Transport::Coded, Envelope::AB, "b", &claimGift}},
      {"Server/lists2", {Transport::Plain, Envelope::AB, "b", &serverList}},
  };
  for (const auto& [path, endpoint] : endpoints) addEndpoint(path, endpoint);
}

}  // namespace sim
