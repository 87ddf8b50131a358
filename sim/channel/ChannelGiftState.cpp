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
  const char* names[] = {"青龙", "白虎", "朱雀", "玄武", "麒麟", "凤凰",
                         "蛟龙", "天狼", "星辰", "沧海", "昆仑", "蓬莱"};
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

const ChannelGiftClaim* ChannelGiftState::claim(const std::string& userName, const std::string& xiaohaoId,
                                                std::int64_t id) const {
  for (const auto& c : claims)
    if (c.userName == userName && c.xiaohaoId == xiaohaoId && c.id == id) return &c;
  return nullptr;
}

const ChannelGiftClaim& ChannelGiftState::addClaim(const std::string& userName, const std::string& xiaohaoId,
                                                   const ChannelGift& gift) {
  std::string serial = std::to_string(nextCode++);
  if (serial.size() < 6) serial.insert(0, 6 - serial.size(), '0');
  claims.push_back({userName, xiaohaoId, gift.id, gift.codePrefix + "-" + std::to_string(gift.id) + "-" + serial});
  return claims.back();
}

}  // namespace sim
