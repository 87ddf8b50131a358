// ChannelCouponState: what the simulated channel server keeps for coupons: the ones
// on offer in the coupon centre (each for one game, or for every game with gid "0"),
// and the ones each account holds per sub-account, with their state. An account's
// coupons without a sub-account are held under the sub-account id "". Plain data
// inside ChannelState; ChannelSim serialises every use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct ChannelCoupon {
  std::int64_t cid = 0;
  std::string gid = "0";          // the game it is valid in; "0": every game
  std::string gamename{};
  std::string name{};             // the chooser's coupon name
  std::string payMoney{};         // least order amount, yuan
  std::string couponMoney{};      // taken off, yuan
  std::string time{};             // validity text
  std::string endTime{};          // expiry date
};

// The states of a held coupon, as the my-coupons tabs send them.
enum class ChannelCouponStatus { Unusable = 0, Usable = 1, Used = 2 };

struct ChannelHeldCoupon {
  std::string userName{};
  std::string xiaohaoId{};  // "" when held by the account without a sub-account
  std::int64_t cid = 0;
  ChannelCouponStatus status = ChannelCouponStatus::Usable;
};

struct ChannelCouponState {
  std::vector<ChannelCoupon> offered;
  std::vector<ChannelHeldCoupon> held;
  int pageSize = 10;  // rows of one my-coupons page

  const ChannelCoupon* coupon(std::int64_t cid) const;
  bool holds(const std::string& userName, const std::string& xiaohaoId, std::int64_t cid) const;
  // Whether the coupon is valid in the game.
  static bool validIn(const ChannelCoupon& coupon, const std::string& gid);
};

}  // namespace sim
