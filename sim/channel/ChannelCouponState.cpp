/*
 * Searches the offered and held coupons from front to back, the first match winning, and decides
 * which game a coupon is valid in.
 */
#include "sim/channel/ChannelCouponState.h"

namespace sim {

const ChannelCoupon* ChannelCouponState::coupon(std::int64_t cid) const {
  for (const auto& c : offered)
    if (c.cid == cid) return &c;
  return nullptr;
}

// The status is not looked at, so a used coupon still counts as held.
bool ChannelCouponState::holds(const std::string& userName, const std::string& xiaohaoId, std::int64_t cid) const {
  for (const auto& h : held)
    if (h.userName == userName && h.xiaohaoId == xiaohaoId && h.cid == cid) return true;
  return false;
}

bool ChannelCouponState::validIn(const ChannelCoupon& coupon, const std::string& gid) {
  return coupon.gid == "0" || coupon.gid.empty() || coupon.gid == gid;
}

}  // namespace sim
