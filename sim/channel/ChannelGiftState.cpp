/*
 * Fills in the gift packs and the server list on construction, then keeps the claims made on the
 * packs. gift and claim search by key and return null when nothing matches. addClaim appends
 * without looking for an earlier claim, so a caller that wants one claim per sub-account has to
 * ask claim first.
 */
#include "sim/channel/ChannelGiftState.h"

namespace sim {

ChannelGiftState::ChannelGiftState() {
  gifts = {
      {.id = 101,
       .lx = 0,
       .name = "新手礼包",
       .excerpt = "金币×5000、强化石×10",
       .endTime = "2027-06-30",
       .cardContext = "进入游戏后在设置-兑换码中输入礼包码领取",
       .codePrefix = "XS"},
      {.id = 102,
       .lx = 0,
       .name = "每日签到礼包",
       .excerpt = "体力药水×3",
       .endTime = "2027-03-31",
       .cardContext = "每个角色限领一次，游戏内兑换",
       .codePrefix = "QD"},
      {.id = 201,
       .lx = 1,
       .name = "VIP特权礼包",
       .excerpt = "钻石×200、坐骑碎片×5",
       .endTime = "2027-12-31",
       .cardContext = "VIP3及以上角色在游戏内兑换",
       .codePrefix = "VIP"},
      {.id = 301,
       .lx = 2,
       .name = "元旦活动礼包",
       .excerpt = "限定头像框、金币×8888",
       .endTime = "2027-01-15",
       .cardContext = "活动期间在游戏内兑换",
       .codePrefix = "YD"},
  };
  // The event category holds more packs than a phone's page shows at once, so its last
  // ones are reached by scrolling.
  struct EventPack {
    const char* name;
    const char* excerpt;
    const char* endTime;
    const char* prefix;
  };
  // These packs share their category and redeem text, so the table holds only what differs.
  const EventPack events[] = {
      {"春节活动礼包", "红包×8、金币×6666", "2027-02-20", "CJ"},
      {"元宵活动礼包", "汤圆×10、灯笼挂件", "2027-03-05", "YX"},
      {"清明踏青礼包", "体力药水×5", "2027-04-10", "QM"},
      {"五一狂欢礼包", "钻石×51、金币×5100", "2027-05-07", "WY"},
      {"端午活动礼包", "粽子×5、龙舟皮肤碎片×3", "2027-06-15", "DW"},
      {"中秋活动礼包", "月饼×8、限定称号", "2027-09-20", "ZQ"},
      {"国庆庆典礼包", "钻石×100、坐骑体验卡", "2027-10-08", "GQ"},
  };
  // Ids continue after 301, which gives the seven packs 302 to 308. They must stay unique, because
  // gift returns the first match.
  std::int64_t eventId = 302;
  for (const auto& e : events)
    gifts.push_back({.id = eventId++,
                     .lx = 2,
                     .name = e.name,
                     .excerpt = e.excerpt,
                     .endTime = e.endTime,
                     .cardContext = "活动期间在游戏内兑换",
                     .codePrefix = e.prefix});
  const char* names[] = {"青龙", "白虎", "朱雀", "玄武", "麒麟", "凤凰",
                         "蛟龙", "天狼", "星辰", "沧海", "昆仑", "蓬莱"};
  // Builds the list from the highest server number down: i = 0 gives "S12 蓬莱" on 2026-12-20, and
  // the first two entries, S12 and S11, are not open yet. The 12 and 11 here must match the length
  // of names.
  for (int i = 0; i < 12; ++i)
    servers.push_back({.servername = "S" + std::to_string(12 - i) + " " + names[11 - i],
                       .day = "2026-12-" + std::to_string(20 - i),
                       .hour = "10:00",
                       .open = i >= 2});
}

const ChannelGift* ChannelGiftState::gift(std::int64_t id) const {
  for (const auto& g : gifts)
    if (g.id == id) return &g;
  return nullptr;
}

// All three keys must match, so the same account can hold a separate claim on a pack for each
// sub-account.
const ChannelGiftClaim* ChannelGiftState::claim(const std::string& userName, const std::string& xiaohaoId,
                                                std::int64_t id) const {
  for (const auto& c : claims)
    if (c.userName == userName && c.xiaohaoId == xiaohaoId && c.id == id) return &c;
  return nullptr;
}

const ChannelGiftClaim& ChannelGiftState::addClaim(const std::string& userName, const std::string& xiaohaoId,
                                                   const ChannelGift& gift) {
  std::string serial = std::to_string(nextCode++);
  // Pads the counter to six digits, and the test keeps the subtraction from wrapping for longer
  // ones. With the counter at 7, pack 101 gives "XS-101-000007".
  if (serial.size() < 6) serial.insert(0, 6 - serial.size(), '0');
  claims.push_back({userName, xiaohaoId, gift.id, gift.codePrefix + "-" + std::to_string(gift.id) + "-" + serial});
  return claims.back();
}

}  // namespace sim
