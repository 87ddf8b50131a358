// ChannelCouponState: what the simulated channel server keeps for coupons (the ones on
// offer, the ones each account and sub-account holds, their claim state). Plain data
// inside ChannelState; ChannelSim serialises every use.
#pragma once

namespace sim {

struct ChannelCouponState {};

}  // namespace sim
