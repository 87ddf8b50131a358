#include "sim/channel/ChannelSim.h"

namespace sim {

void ChannelSim::addCouponEndpoints() {}

}  // namespace sim
